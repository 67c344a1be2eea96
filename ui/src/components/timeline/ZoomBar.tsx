// Zoom buttons: out and in by 1.5 around the view's middle, and fit: the
// whole song from its start, wherever the view was scrolled.
import { useAtomValue } from "jotai";
import { Maximize2, ZoomIn, ZoomOut } from "lucide-react";
import { IconButton } from "@/components/controls";
import { currentDuration, timelineZoom } from "@/lib/model/editor";
import { FIT_ANCHOR, fitZoom, setZoom, zoomIn, zoomOut } from "@/lib/timeline";

export function ZoomBar({ viewWidth }: { viewWidth: () => number }) {
  const zoom = useAtomValue(timelineZoom);
  const duration = useAtomValue(currentDuration);
  return (
    <div className="flex items-center gap-1 px-2" data-testid="zoom-bar">
      <IconButton icon={<ZoomOut />} label="Zoom out" onClick={() => setZoom(zoomOut(zoom))} />
      <IconButton icon={<ZoomIn />} label="Zoom in" onClick={() => setZoom(zoomIn(zoom))} />
      <IconButton icon={<Maximize2 />} label="Fit" onClick={() => setZoom(fitZoom(viewWidth(), duration), FIT_ANCHOR)} />
      <span className="ml-auto font-mono text-xxs text-muted-foreground">{Math.round(zoom)} px/s</span>
    </div>
  );
}
