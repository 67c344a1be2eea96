import { describe, expect, it } from "vitest";
import { analyseFrames, bandLevels } from "./analyse";
import { analyseFramesAcross, frameRuns, SHARED_FROM, type FramesHelper, type FramesJob } from "./frames-across";
import { thumps } from "./tones.test-util";

/** Helpers that compute their run in this thread; `fail` makes the n-th one fail, `refuse` makes starting one throw. */
function helpers(options: { fail?: number; refuse?: boolean } = {}) {
  const jobs: FramesJob[] = [];
  const start = (): FramesHelper => {
    if (options.refuse) throw new Error("no workers here");
    const n = jobs.length;
    const helper: FramesHelper = {
      onmessage: null,
      onerror: null,
      postMessage(job) {
        jobs.push({ ...job });
        queueMicrotask(() => {
          if (n === options.fail) return helper.onerror?.(new ErrorEvent("error", { message: "out of memory" }));
          const levels = bandLevels(job.samples, job.rate, job.from, job.to, job.offset, job.length);
          helper.onmessage?.(new MessageEvent("message", { data: levels }));
        });
      },
      terminate: () => {},
    };
    return helper;
  };
  return { start, jobs };
}

describe("frames shared among helpers", () => {
  it.each([
    [10, 4, [[0, 2], [2, 5], [5, 7], [7, 10]]],
    [3, 4, [[0, 1], [1, 2], [2, 3]]],
    [9001, 1, [[0, 9001]]],
  ])("%i frames in %i runs", (frames, parts, runs) => {
    expect(frameRuns(frames, parts)).toEqual(runs);
  });

  // 110 s at 8 kHz: 3,301 frames, enough to be shared; the song is shorter than its duration.
  const rate = 8000;
  const song = thumps(108, rate, 0.45);
  const alone = analyseFrames(song, rate, 110);

  it.each([
    ["four runs", 4, {}, 3],
    ["three runs, one helper failing", 3, { fail: 1 }, 2],
    ["helpers that cannot start", 4, { refuse: true }, 0],
    ["one run", 1, {}, 0],
  ])("%s: the values of one thread alone", async (_, parts, options, helped) => {
    const h = helpers(options);
    let during = 0;
    const shared = await analyseFramesAcross(song, rate, 110, parts, h.start, () => during++);
    expect(shared).toEqual(alone);
    expect([h.jobs.length, during]).toEqual([helped, 1]);
    // Each helper gets only the piece of the song its frames reach.
    for (const job of h.jobs) {
      expect(job.samples.length).toBeLessThan(song.length / (parts - 1));
      expect(job.samples[0]).toBe(song[job.offset]);
    }
  });

  it("keeps a short song on one thread", async () => {
    const h = helpers();
    const short = song.subarray(0, rate * 60);
    expect(Math.ceil(60 * 30) + 1).toBeLessThan(SHARED_FROM);
    expect(await analyseFramesAcross(short, rate, 60, 4, h.start)).toEqual(analyseFrames(short, rate, 60));
    expect(h.jobs).toEqual([]);
  });
});
