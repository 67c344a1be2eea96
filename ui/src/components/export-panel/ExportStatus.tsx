// The export panel's running display (bar, percentage, speed and time left,
// "Cancel") and its done display (the video, its name, size and time taken,
// "New export" and the reveal or "Download" button).
import { useEffect, useRef, useState } from "react";
import { Button } from "@/components/ui/button";
import { doneText, runningText, type ExportPanelState } from "@/lib/export/panel-state";
import { showError } from "@/lib/app/notify";
import { revealInFolder, revealLabel } from "@/lib/native";

type Running = Extract<ExportPanelState, { kind: "running" }>;
type Done = Extract<ExportPanelState, { kind: "done" }>;

export function ExportRunning({ state, songLength, onCancel }: { state: Running; songLength: number; onCancel(): void }) {
  // Re-read the clock now and then, so the time left moves between progress reports.
  const [, tick] = useState(0);
  useEffect(() => {
    const id = setInterval(() => tick((n) => n + 1), 500);
    return () => clearInterval(id);
  }, []);
  const elapsed = (performance.now() - state.startedAt) / 1000;
  const text = runningText(state.progress, elapsed, songLength);
  return (
    <div data-testid="export-running" className="flex flex-col gap-2">
      <div className="h-1.5 overflow-hidden rounded-full bg-input" role="progressbar" aria-label="Export progress"
        aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.floor(state.progress * 100)}>
        <div className="h-full bg-primary" style={{ width: `${state.progress * 100}%` }} />
      </div>
      <div className="flex items-center justify-between gap-2 text-xs">
        <span data-testid="export-percent" className="font-strong tabular-nums">{text.percent}</span>
        <span data-testid="export-detail" className="truncate text-muted-foreground tabular-nums">{text.detail}</span>
      </div>
      <Button variant="secondary" size="sm" onClick={onCancel}>Cancel</Button>
    </div>
  );
}

export function ExportDone({ state, onNew, onDownload }: { state: Done; onNew(): void; onDownload(): void }) {
  const { path } = state;
  // The finished file is taller than the running display: bring it into the column's view.
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    box.current?.scrollIntoView?.({ block: "nearest" });
  }, []);
  return (
    <div ref={box} data-testid="export-done" className="flex flex-col gap-2">
      {/* Only the first frame until the user plays it: a long export is hundreds of megabytes. */}
      <video src={state.url} controls preload="metadata" className="aspect-video w-full rounded-md bg-black" />
      <div className="flex flex-col gap-0.5 text-xs">
        <span data-testid="export-file-name" className="truncate font-strong">{state.fileName}</span>
        <span data-testid="export-done-detail" className="text-muted-foreground tabular-nums">{doneText(state.size, state.seconds)}</span>
      </div>
      <div className="flex gap-2">
        <Button variant="secondary" size="sm" className="flex-1" onClick={onNew}>New export</Button>
        <Button variant="outline" size="sm" className="flex-1"
          onClick={() => (path ? void revealInFolder(path).catch(showError) : onDownload())}>
          {path ? revealLabel : "Download"}
        </Button>
      </div>
    </div>
  );
}
