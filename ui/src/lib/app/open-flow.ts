// Opening a project document: import it, then show its project (a full
// reload when that project is the one already open, so the editor starts
// from the imported record).

export interface OpenFlowEnv {
  /** Imports the document at `path` (or one chosen in a dialog); the project id, or null when cancelled. */
  openProjectFile(path?: string): Promise<string | null>;
  pathname(): string;
  navigate(to: string): void;
  reload(): void;
  showError(err: unknown): void;
}

export async function openProjectFlow(env: OpenFlowEnv, path?: string): Promise<void> {
  let id: string | null;
  try {
    id = await env.openProjectFile(path);
  } catch (err) {
    env.showError(err);
    return;
  }
  if (id === null) return;
  const to = `/project/${id}`;
  if (env.pathname() === to) env.reload();
  else env.navigate(to);
}

/** Of a batch of opened documents only the last is opened. */
export const lastOfBatch = (paths: readonly string[]): string | null => paths.at(-1) ?? null;
