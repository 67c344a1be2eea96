// The analysis frames of a song shared among helper workers: each takes a
// run of frames with the piece of the song its windows reach and answers
// their raw band levels; the runs are joined in order and smoothed in one
// pass, so the values are those of one worker alone. A helper that cannot
// start or fails leaves its run to this thread.
import { bandLevels, frameCount, samplesOfFrames, smoothLevels } from "./analyse";
import { BANDS } from "./analysis-types";

export interface FramesJob {
  samples: Float32Array;
  rate: number;
  from: number;
  to: number;
  /** The song sample that `samples` starts at. */
  offset: number;
  /** The whole song's sample count. */
  length: number;
}

/** What the frames need of a helper worker (a real `Worker`, or a stand-in in tests). */
export interface FramesHelper {
  onmessage: ((event: MessageEvent<Float64Array>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(job: FramesJob, transfer: Transferable[]): void;
  terminate(): void;
}

/** Fewer frames than this stay on one thread: helpers would cost more than they save. */
export const SHARED_FROM = 3000;

/** The frames in `parts` runs of nearly equal length: [from, to) each. */
export function frameRuns(frames: number, parts: number): [number, number][] {
  const runs: [number, number][] = [];
  for (let p = 0; p < parts; p++) {
    const from = Math.floor((frames * p) / parts);
    const to = Math.floor((frames * (p + 1)) / parts);
    if (to > from) runs.push([from, to]);
  }
  return runs;
}

function levelsOnHelper(start: () => FramesHelper | null, job: FramesJob): Promise<Float64Array> | null {
  let helper: FramesHelper | null;
  try {
    helper = start();
  } catch {
    helper = null;
  }
  if (!helper) return null;
  const h = helper;
  return new Promise((resolve, reject) => {
    h.onmessage = (event) => {
      h.terminate();
      resolve(event.data);
    };
    h.onerror = (event) => {
      h.terminate();
      event.preventDefault?.();
      reject(new Error(event.message || "A frames helper failed"));
    };
    h.postMessage(job, [job.samples.buffer]);
  });
}

/**
 * Frames, envelopes and strikes of `samples` (as `analyseFrames`), with the
 * frames shared among `parts` runs: the first on this thread, while `during`
 * runs here too, the others on helpers from `start`.
 */
export async function analyseFramesAcross(
  samples: Float32Array, rate: number, duration: number, parts: number, start: () => FramesHelper | null, during: () => void = () => {},
) {
  const frames = frameCount(duration);
  const runs = frames < SHARED_FROM ? [[0, frames] as [number, number]] : frameRuns(frames, Math.max(1, parts));
  const length = samples.length;
  const job = (from: number, to: number): FramesJob => {
    const { first, end } = samplesOfFrames(rate, from, to, length);
    return { samples: samples.slice(first, end), rate, from, to, offset: first, length };
  };
  const away = runs.slice(1).map(([from, to]) => {
    const helped = levelsOnHelper(start, job(from, to));
    // A helper that fails (or never starts) leaves its run to this thread.
    return helped ? helped.catch(() => bandLevels(samples, rate, from, to)) : null;
  });
  const [from0, to0] = runs[0]!;
  const here = bandLevels(samples, rate, from0, to0);
  during();
  const levels = new Float64Array(frames * BANDS);
  levels.set(here, from0 * BANDS);
  for (let r = 1; r < runs.length; r++) {
    const [from, to] = runs[r]!;
    levels.set((await away[r - 1]) ?? bandLevels(samples, rate, from, to), from * BANDS);
  }
  return smoothLevels(levels, frames);
}
