// The media panel's rules, apart from React: the separation's progress bar
// (fill, label, the text at its right) and the vocals level's text.
import type { SeparateProgress } from "@/lib/model/editor";
import { formatTime } from "@/lib/clock/format";
import { parseTyped } from "@/lib/number";

export const SEPARATION_STAGE_LABELS: Record<SeparateProgress["stage"], string> = {
  model: "Loading model…",
  decode: "Reading audio…",
  separate: "Separating…",
  encode: "Saving stems…",
};

/** The stage shown: the last report's, or "decode" before any arrived. */
export const separationStage = (progress: SeparateProgress | null): SeparateProgress["stage"] => progress?.stage ?? "decode";

/** The bar's fill from 0 to 1: the progress while separating, full while saving, else empty. */
export function separationFill(progress: SeparateProgress | null): number {
  if (progress?.stage === "separate") return Math.min(1, Math.max(0, progress.progress));
  return progress?.stage === "encode" ? 1 : 0;
}

/** The text at the bar's right: the whole percentage while separating, then the time since the start. */
export function separationStatus(progress: SeparateProgress | null, startedAt: number, now: number): string {
  const elapsed = formatTime((now - startedAt) / 1000, false);
  if (progress?.stage !== "separate") return elapsed;
  return `${Math.floor(separationFill(progress) * 100)}% · ${elapsed}`;
}

/** The vocals level: "Off" at 0, else its whole percentage. */
export const vocalsLevelText = (level: number): string => (level === 0 ? "Off" : `${Math.round(level * 100)}%`);

/** Typed text for the vocals level: "42" and "42%" read 0.42, "off" reads 0. */
export function readVocalsLevel(text: string): number | null {
  if (text.trim().toLowerCase() === "off") return 0;
  const n = parseTyped(text);
  return n === null ? null : n / 100;
}
