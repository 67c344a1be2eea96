// Keeps a video in step with the stem mixer that drives the clock: checked
// every 200 ms while the mixer plays, a far-off video jumps, a slightly late
// or early one runs 5% faster or slower until it is back within 20 ms.

export const VIDEO_SYNC_MS = 200;
const JUMP = 0.3;
const TOLERANCE = 0.02;

export type VideoSync = { kind: "jump"; time: number } | { kind: "rate"; rate: number };

/** What to do with a video at `videoTime` while the mixer stands at `mixerTime`. */
export function videoSync(videoTime: number, mixerTime: number): VideoSync {
  const d = videoTime - mixerTime;
  if (Math.abs(d) > JUMP) return { kind: "jump", time: mixerTime };
  if (d > TOLERANCE) return { kind: "rate", rate: 0.95 };
  if (d < -TOLERANCE) return { kind: "rate", rate: 1.05 };
  return { kind: "rate", rate: 1 };
}

/** Applies one check to the video element. */
export function applyVideoSync(video: { currentTime: number; playbackRate: number }, mixerTime: number): void {
  const action = videoSync(video.currentTime, mixerTime);
  if (action.kind === "jump") {
    video.currentTime = action.time;
    video.playbackRate = 1;
  } else video.playbackRate = action.rate;
}
