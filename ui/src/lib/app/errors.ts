// Error values as notification text.

/** The message of an Error, or the text of any other value. */
export function errorText(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

/** The error's message, or `fallback` when it has none. */
export function messageOr(err: unknown, fallback: string): string {
  const text = err instanceof Error ? err.message : typeof err === "string" ? err : "";
  return text.trim() ? text : fallback;
}
