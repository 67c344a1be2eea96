// Top left of the stage: the song's analysis while it runs, or why it failed.
import { useAtomValue } from "jotai";
import { analysis, analysisError } from "@/lib/model/editor";

export function AnalysisBadge() {
  const ready = useAtomValue(analysis) !== null;
  const error = useAtomValue(analysisError);
  if (ready && !error) return null;
  return (
    <div
      data-testid="analysis-badge"
      role="status"
      className="pointer-events-none absolute left-2 top-2 flex max-w-[calc(100%-1rem)] items-center gap-1.5 rounded-md bg-black/60 px-2 py-1 text-xs backdrop-blur-sm"
    >
      {error ? (
        <span className="text-destructive">{"Audio analysis failed: " + error}</span>
      ) : (
        <>
          <span className="size-1.5 shrink-0 animate-pulse rounded-full bg-primary" aria-hidden />
          <span className="text-foreground">Analyzing audio…</span>
        </>
      )}
    </div>
  );
}
