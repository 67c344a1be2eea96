// What the timeline's parts share: the clock, the zoom, the view's scroll
// container and its width.
import { createContext, useContext } from "react";
import type { PlaybackClock } from "@/lib/clock";

export interface TimelineShared {
  clock: PlaybackClock;
  zoom: number;
  /** The time under a pointer's client x. */
  timeAt(clientX: number): number;
  scroller: React.RefObject<HTMLDivElement | null>;
  /** The view's width in CSS pixels (0 before it is laid out). */
  viewWidth: number;
}

export const TimelineContext = createContext<TimelineShared | null>(null);

export function useTimeline(): TimelineShared {
  const shared = useContext(TimelineContext);
  if (!shared) throw new Error("timeline parts need the timeline around them");
  return shared;
}
