// The editor's grid: sidebar | preview | inspector over the timeline, split
// by 1 px dividers; the one between the rows drags the bottom row's height
// within [160 px, 60% of the window]. Toasts keep above the bottom row.
import { useRef, useState, type PointerEvent, type ReactNode } from "react";
import { BOTTOM_HEIGHT, draggedBottomHeight } from "@/lib/playback";
import { cn } from "@/lib/cn";
import { useToastClearance } from "./use-toast-clearance";

export interface EditorGridProps {
  sidebar: ReactNode;
  preview: ReactNode;
  inspector: ReactNode;
  bottom: ReactNode;
}

export function EditorGrid({ sidebar, preview, inspector, bottom }: EditorGridProps) {
  const [height, setHeight] = useState(BOTTOM_HEIGHT);
  const drag = useRef<{ y: number; height: number } | null>(null);
  const [dragging, setDragging] = useState(false);
  useToastClearance(height + 1);

  const down = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    e.preventDefault();
    e.currentTarget.setPointerCapture(e.pointerId);
    drag.current = { y: e.clientY, height };
    setDragging(true);
  };
  const move = (e: PointerEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (start) setHeight(draggedBottomHeight(start.height, e.clientY - start.y, window.innerHeight));
  };
  const up = () => {
    drag.current = null;
    setDragging(false);
  };

  return (
    <div
      data-testid="editor-grid"
      className="grid h-full min-h-0 w-full overflow-hidden bg-background"
      style={{ gridTemplateColumns: "300px 1px minmax(0, 1fr) 1px 272px", gridTemplateRows: `minmax(0, 1fr) 1px ${height}px` }}
    >
      <div className="min-h-0 min-w-0 overflow-hidden">{sidebar}</div>
      <div className="bg-border" />
      <div className="min-h-0 min-w-0 overflow-hidden">{preview}</div>
      <div className="bg-border" />
      <div className="flex min-h-0 min-w-0 flex-col overflow-hidden">{inspector}</div>
      <div
        role="separator"
        aria-orientation="horizontal"
        aria-label="Resize the timeline"
        aria-valuenow={height}
        data-testid="editor-divider"
        data-dragging={dragging || undefined}
        onPointerDown={down}
        onPointerMove={move}
        onPointerUp={up}
        onPointerCancel={up}
        className={cn(
          "relative z-10 col-span-5 cursor-row-resize bg-border transition-colors hover:bg-primary/60",
          "before:absolute before:inset-x-0 before:-top-1 before:-bottom-1 before:content-['']",
          dragging && "bg-primary",
        )}
      />
      <div data-testid="editor-bottom" className="col-span-5 min-h-0 overflow-hidden">
        {bottom}
      </div>
    </div>
  );
}
