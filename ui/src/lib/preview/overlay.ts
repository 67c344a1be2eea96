// The timing overlay's content: the alignment steps with their state, the
// separation's share and how it is shown, and the time elapsed.
import type { AlignProgress, SeparateProgress } from "@/lib/model/editor";
import { formatDuration } from "@/lib/app/format";

export type AlignStage = AlignProgress["stage"];
export type StepState = "done" | "active" | "next";

export const ALIGN_STEPS: readonly { stage: AlignStage; title: string }[] = [
  { stage: "separate", title: "Separate vocals" },
  { stage: "vocals", title: "Read vocals" },
  { stage: "align", title: "Align lyrics" },
];

export interface StepView {
  stage: AlignStage;
  title: string;
  state: StepState;
}

/** Three steps when the alignment separates first, else the last two. */
export function alignSteps(progress: AlignProgress): StepView[] {
  const steps = progress.separating ? ALIGN_STEPS : ALIGN_STEPS.slice(1);
  const at = steps.findIndex((s) => s.stage === progress.stage);
  return steps.map((s, i) => ({ ...s, state: i < at ? "done" : i === at ? "active" : "next" }));
}

/** How far the separation is: its progress while separating, 1 while encoding, else 0. */
export function separationShare(progress: SeparateProgress | null): number {
  if (progress?.stage === "separate") return Math.min(1, Math.max(0, progress.progress || 0));
  return progress?.stage === "encode" ? 1 : 0;
}

export const MIN_BAR = 0.02;

/** The percentage and bar under "Separate vocals" while it is active and under way; null otherwise. */
export function separationMeter(align: AlignProgress, progress: SeparateProgress | null): { percent: number; fill: number } | null {
  const p = separationShare(progress);
  if (align.stage !== "separate" || !align.separating || p <= 0) return null;
  return { percent: Math.floor(p * 100), fill: Math.max(MIN_BAR, p) };
}

/** Minutes and two-digit seconds since the alignment started. */
export function elapsedLabel(started: number, now: number): string {
  return formatDuration((now - started) / 1000);
}
