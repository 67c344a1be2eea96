// The editor's bottom row: track headers (under an optional transport bar),
// the timeline, and the zoom bar over the loudness meter.
import { useRef, type ReactNode } from "react";
import type { PlaybackClock } from "@/lib/clock";
import { LoudnessMeter } from "./LoudnessMeter";
import { Timeline } from "./Timeline";
import { TrackHeaders } from "./TrackHeaders";
import { ZoomBar } from "./ZoomBar";

export function TimelinePanel({ clock, transport }: { clock: PlaybackClock; transport?: ReactNode }) {
  const scroller = useRef<HTMLDivElement>(null);
  return (
    <div className="grid h-full min-h-0 bg-background" style={{ gridTemplateColumns: "300px 1px minmax(0, 1fr) 1px 272px" }}>
      <div className="flex min-h-0 flex-col">
        <div className="h-9 shrink-0">{transport}</div>
        <TrackHeaders />
      </div>
      <div className="bg-border" />
      <div className="min-h-0 pt-0">
        <Timeline clock={clock} scrollerRef={scroller} />
      </div>
      <div className="bg-border" />
      <div className="flex min-h-0 flex-col">
        <ZoomBar viewWidth={() => scroller.current?.clientWidth ?? 0} />
        <div className="min-h-0 flex-1">
          <LoudnessMeter clock={clock} />
        </div>
      </div>
    </div>
  );
}
