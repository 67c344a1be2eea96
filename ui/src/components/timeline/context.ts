// What the timeline's parts share: the clock, the zoom and the view's scroll container.
import { createContext, useContext } from "react";
import type { PlaybackClock } from "@/lib/clock";

export interface TimelineShared {
  clock: PlaybackClock;
  zoom: number;
  /** The time under a pointer's client x. */
  timeAt(clientX: number): number;
}

export const TimelineContext = createContext<TimelineShared | null>(null);

export function useTimeline(): TimelineShared {
  const shared = useContext(TimelineContext);
  if (!shared) throw new Error("timeline parts need the timeline around them");
  return shared;
}
