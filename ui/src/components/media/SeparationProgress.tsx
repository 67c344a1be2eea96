// A running separation: a bar filled by its progress, the stage's label, and
// at its right the percentage and the time since it started (every 500 ms).
import { useEffect, useState } from "react";
import { useAtomValue } from "jotai";
import { separationProgress } from "@/lib/model/editor";
import { SEPARATION_STAGE_LABELS, separationFill, separationStage, separationStatus } from "./rules";

export function SeparationProgress({ startedAt }: { startedAt: number }) {
  const progress = useAtomValue(separationProgress);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 500);
    return () => clearInterval(timer);
  }, []);
  const fill = separationFill(progress);
  return (
    <div
      data-testid="separation-progress"
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(fill * 100)}
      className="relative h-7 overflow-hidden rounded-md bg-input text-xxs"
    >
      <div className="absolute inset-y-0 left-0 bg-primary/35 transition-[width] duration-300" style={{ width: `${fill * 100}%` }} />
      <div className="relative flex h-full items-center justify-between px-2">
        <span>{SEPARATION_STAGE_LABELS[separationStage(progress)]}</span>
        <span className="tabular-nums text-muted-foreground">{separationStatus(progress, startedAt, now)}</span>
      </div>
    </div>
  );
}
