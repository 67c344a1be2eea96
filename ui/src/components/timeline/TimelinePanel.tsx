// The editor's bottom row: track headers (under an optional transport bar),
// the timeline, and the zoom bar over the loudness meter. The transport bar,
// the timeline's playhead and the meter change on every frame while playing:
// each sits in a box of fixed size with CSS containment, so its changes lay
// out and paint that box alone, never the panel or the page around it.
import { useRef, type ReactNode } from "react";
import type { PlaybackClock } from "@/lib/clock";
import { LoudnessMeter } from "./LoudnessMeter";
import { Timeline } from "./Timeline";
import { TrackHeaders } from "./TrackHeaders";
import { ZoomBar } from "./ZoomBar";

const CONTAINED = { contain: "strict" } as const;

export function TimelinePanel({ clock, transport }: { clock: PlaybackClock; transport?: ReactNode }) {
  const scroller = useRef<HTMLDivElement>(null);
  return (
    <div className="grid h-full min-h-0 bg-background" style={{ gridTemplateColumns: "300px 1px minmax(0, 1fr) 1px 272px" }}>
      <div className="flex min-h-0 flex-col">
        <div className="h-9 shrink-0" style={CONTAINED}>
          {transport}
        </div>
        <TrackHeaders />
      </div>
      <div className="bg-border" />
      <div className="min-h-0 pt-0" style={CONTAINED}>
        <Timeline clock={clock} scrollerRef={scroller} />
      </div>
      <div className="bg-border" />
      <div className="flex min-h-0 flex-col">
        <ZoomBar viewWidth={() => scroller.current?.clientWidth ?? 0} />
        <div className="min-h-0 flex-1" style={CONTAINED}>
          <LoudnessMeter clock={clock} />
        </div>
      </div>
    </div>
  );
}
