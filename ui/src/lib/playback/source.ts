// Which element plays the song (the media element or the stem mixer), the
// time the editor opens on, and handing playback from one element to the
// other without a jump, a stop or a change of the loop.
import type { ClockElement, PlaybackClock } from "../clock/clock";
import type { Project } from "../model/schema";

export type PlaybackSource = "mixer" | "media";

export const playbackSource = (project: Pick<Project, "audioTrack">, stemsReady: boolean): PlaybackSource =>
  project.audioTrack === "instrumental" && stemsReady ? "mixer" : "media";

const OPENING_MIN = 1.5;
const OPENING_LEAD = 0.3;

/** Where a freshly loaded song starts: just after the first lyric begins, never before 1.5 s. */
export function openingTime(project: Pick<Project, "lines">): number {
  const first = project.lines[0]?.words[0];
  return Math.max(OPENING_MIN, first ? first.start + OPENING_LEAD : 0);
}

/**
 * Attaches `next` to the clock. When another element was attached it is
 * paused, `next` loops as it did, and `next` takes its time (and resumes when
 * it was playing) as soon as it knows its metadata. Returns the function that
 * cancels a pending handover.
 */
export function handOver(clock: PlaybackClock, next: ClockElement): () => void {
  const previous = clock.element();
  if (previous && previous !== next) next.loop = previous.loop;
  clock.attach(next);
  if (!previous || previous === next) return () => {};
  const time = previous.currentTime;
  const wasPlaying = !previous.paused;
  previous.pause();
  const take = () => {
    next.currentTime = time;
    clock.invalidate();
    if (wasPlaying) void Promise.resolve(next.play()).catch(() => {});
  };
  if (next.readyState >= 1) {
    take();
    return () => {};
  }
  next.addEventListener("loadedmetadata", take, { once: true });
  return () => next.removeEventListener("loadedmetadata", take);
}
