// The attached element's events as the editor needs them: "play" sets the
// `playing` cell, "pause" and "ended" clear it, and "seeked" redraws the
// clock's subscribers.
import type { ClockElement, PlaybackClock } from "../clock/clock";
import { playing, type Store } from "../model/editor";

export function followElement(clock: PlaybackClock, element: ClockElement, store: Store): () => void {
  const onPlay = () => store.set(playing, true);
  const onStop = () => store.set(playing, false);
  const onSeeked = () => clock.invalidate();
  element.addEventListener("play", onPlay);
  element.addEventListener("pause", onStop);
  element.addEventListener("ended", onStop);
  element.addEventListener("seeked", onSeeked);
  return () => {
    element.removeEventListener("play", onPlay);
    element.removeEventListener("pause", onStop);
    element.removeEventListener("ended", onStop);
    element.removeEventListener("seeked", onSeeked);
  };
}
