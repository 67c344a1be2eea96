// The editor's centre column: the label line, the live karaoke preview at
// the playhead fitted to the project's aspect (a click plays or pauses),
// the analysis badge and timing overlay over it, and the aspect switcher.
import { memo, useRef } from "react";
import { useAtomValue } from "jotai";
import type { PlaybackClock } from "@/lib/clock";
import { ASPECT_RATIO } from "@/lib/model/enums";
import { currentAspect, currentTemplateId } from "@/lib/model/editor";
import { canvasPixels, resolutionLabel, stageSize, templateLabel } from "@/lib/preview";
import { AnalysisBadge } from "./AnalysisBadge";
import { AspectSwitcher } from "./AspectSwitcher";
import { TimingOverlay } from "./TimingOverlay";
import { useAreaSize } from "./use-area-size";
import { usePreviewRenderer } from "./use-preview-renderer";

/**
 * Hands the scene to the canvas's renderer. Its own component, so that a
 * change of the lines or style re-renders this alone, not the stage.
 */
const SceneFeed = memo(function SceneFeed({ canvasRef, clock, width, height }: {
  canvasRef: React.RefObject<HTMLCanvasElement | null>;
  clock: PlaybackClock;
  width: number;
  height: number;
}) {
  usePreviewRenderer(canvasRef, clock, { width, height });
  return null;
});

export function PreviewStage({ clock }: { clock: PlaybackClock }) {
  const areaRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const aspect = useAtomValue(currentAspect);
  const templateId = useAtomValue(currentTemplateId);
  const area = useAreaSize(areaRef);
  const stage = stageSize(area.width, area.height, ASPECT_RATIO[aspect]);
  const pixels = canvasPixels(stage, typeof window === "undefined" ? 1 : window.devicePixelRatio);

  return (
    <div data-testid="preview-stage" className="flex h-full min-h-0 min-w-0 flex-col gap-2 bg-canvas p-3">
      <div data-testid="preview-label" className="flex h-5 shrink-0 items-center justify-center gap-1.5 text-xs text-muted-foreground">
        <span data-testid="preview-resolution" className="tabular-nums">{resolutionLabel(aspect)}</span>
        <span aria-hidden>·</span>
        <span data-testid="preview-template">{templateLabel(templateId)}</span>
      </div>
      <div ref={areaRef} data-testid="preview-area" className="relative flex min-h-0 min-w-0 flex-1 items-center justify-center overflow-hidden">
        <div className="relative overflow-hidden rounded-md shadow-lg" style={{ width: stage.width, height: stage.height }}>
          <canvas
            ref={canvasRef}
            data-testid="preview-canvas"
            aria-label="Preview"
            className="block size-full cursor-pointer bg-black"
            style={{ width: stage.width, height: stage.height }}
            onClick={() => clock.toggle()}
          />
          <SceneFeed canvasRef={canvasRef} clock={clock} width={pixels.width} height={pixels.height} />
          <AnalysisBadge />
          <TimingOverlay />
        </div>
      </div>
      <AspectSwitcher />
    </div>
  );
}
