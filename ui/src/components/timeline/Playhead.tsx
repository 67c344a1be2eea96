// The playhead: a line over all lanes with a time pill, moved by the clock
// directly (never through React state); while playing, a glow trails it. The
// view follows it while playing and after every seek.
import { useEffect, useRef, useState } from "react";
import { formatTime } from "@/lib/clock";
import { PlayheadFollower, RULER_HEIGHT } from "@/lib/timeline";
import { useTimeline } from "./context";

const GLOW = 64;
const PILL_HALF = 28;

export function Playhead({ scroller }: { scroller: React.RefObject<HTMLDivElement | null> }) {
  const { clock, zoom } = useTimeline();
  const line = useRef<HTMLDivElement>(null);
  const label = useRef<HTMLSpanElement>(null);
  const glow = useRef<HTMLDivElement>(null);
  // Kept over zoom changes, so a zoom's redraw is not taken for a seek.
  const [follower] = useState(() => new PlayheadFollower());

  useEffect(() => {
    // Each frame writes only what changed: the line's place, and the pill's
    // text when its hundredths change.
    let text = "";
    let pill = "";
    let shine = "";
    const unsubscribe = clock.subscribe((t) => {
      const x = t * zoom;
      if (line.current) line.current.style.transform = `translateX(${x}px)`;
      const nextText = formatTime(t);
      // Near the start the pill stands right of the line instead of half outside the view.
      const nextPill = x < PILL_HALF ? "none" : "translateX(-50%)";
      if (label.current && nextText !== text) label.current.textContent = text = nextText;
      if (label.current && nextPill !== pill) label.current.style.transform = pill = nextPill;
      const nextShine = clock.paused ? "0" : "1";
      if (glow.current && nextShine !== shine) glow.current.style.opacity = shine = nextShine;
      const view = scroller.current;
      if (view) {
        const next = follower.next(t, zoom, !clock.paused, view.scrollLeft, view.clientWidth);
        if (next !== null) view.scrollLeft = next;
      }
    });
    clock.invalidate();
    return unsubscribe;
  }, [clock, zoom, scroller, follower]);

  return (
    <div ref={line} data-testid="timeline-playhead" className="pointer-events-none absolute inset-y-0 left-0 z-20 w-0">
      <div
        ref={glow}
        className="absolute bottom-0 opacity-0"
        style={{ top: RULER_HEIGHT, left: -GLOW, width: GLOW, background: "linear-gradient(to right, transparent, rgba(255,255,255,0.12))" }}
      />
      <div className="absolute inset-y-0 left-0 w-px bg-white" />
      <span
        ref={label}
        data-testid="timeline-playhead-time"
        className="absolute top-0.5 left-0 rounded-full bg-white px-1.5 font-mono text-xxs text-black"
      >
        0:00.00
      </span>
    </div>
  );
}
