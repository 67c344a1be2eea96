// Over the stage while lyrics are being timed: the steps, the time spent and
// the vocal separation's progress.
import { useEffect, useState } from "react";
import { useAtomValue } from "jotai";
import { Check } from "lucide-react";
import { cn } from "@/lib/cn";
import { alignProgress, separationProgress } from "@/lib/model/editor";
import { alignSteps, elapsedLabel, separationMeter } from "@/lib/preview";

const TICK_MS = 500;

/** Renders again every 500 ms while `active`. */
function useTicks(active: boolean): void {
  const [, setTick] = useState(0);
  useEffect(() => {
    if (!active) return;
    const timer = setInterval(() => setTick((k) => k + 1), TICK_MS);
    return () => clearInterval(timer);
  }, [active]);
}

export function TimingOverlay() {
  const progress = useAtomValue(alignProgress);
  const separation = useAtomValue(separationProgress);
  useTicks(progress !== null);
  if (!progress) return null;
  const meter = separationMeter(progress, separation);
  return (
    <div data-testid="timing-overlay" className="absolute inset-0 flex items-center justify-center bg-black/55 backdrop-blur-md">
      <div className="flex w-64 flex-col gap-3 rounded-lg border border-border bg-popover/90 p-4 shadow-lg">
        <div className="flex items-baseline justify-between">
          <h3 className="text-sm font-strong">Timing lyrics</h3>
          <span data-testid="timing-elapsed" className="font-mono text-xs tabular-nums text-muted-foreground">
            {elapsedLabel(progress.started, Math.max(Date.now(), progress.started))}
          </span>
        </div>
        <ol className="flex flex-col gap-2">
          {alignSteps(progress).map((step) => (
            <li key={step.stage} data-testid="timing-step" data-stage={step.stage} data-state={step.state} className="flex flex-col gap-1">
              <div className={cn("flex items-center gap-2 text-xs", step.state === "next" && "text-muted-foreground")}>
                <span
                  className={cn(
                    "flex size-4 shrink-0 items-center justify-center rounded-full border",
                    step.state === "done" && "border-primary bg-primary text-primary-foreground",
                    step.state === "active" && "border-primary",
                    step.state === "next" && "border-muted-foreground/40",
                  )}
                >
                  {step.state === "done" && <Check className="size-3" />}
                  {step.state === "active" && <span className="size-1.5 animate-pulse rounded-full bg-primary" />}
                </span>
                <span className="flex-1">{step.title}</span>
                {step.stage === "separate" && meter && (
                  <span data-testid="separation-percent" className="font-mono tabular-nums">{meter.percent}%</span>
                )}
              </div>
              {step.stage === "separate" && meter && (
                <div className="ml-6 h-1 overflow-hidden rounded-full bg-muted">
                  <div data-testid="separation-bar" className="h-full rounded-full bg-primary" style={{ width: `${meter.fill * 100}%` }} />
                </div>
              )}
            </li>
          ))}
        </ol>
      </div>
    </div>
  );
}
