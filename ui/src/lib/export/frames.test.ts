import { describe, expect, it } from "vitest";
import { feedFrames } from "./frames";

function run(count: number, fps: number, abortAt = -1) {
  const controller = new AbortController();
  const log = { drawn: [] as number[], added: [] as [number, number, boolean][], progress: [] as number[], pauses: 0 };
  const done = feedFrames({
    count, fps, signal: controller.signal,
    draw: (_t, i) => {
      log.drawn.push(i);
      if (i === abortAt) controller.abort();
    },
    add: async (t, d, key) => void log.added.push([t, d, key]),
    onProgress: (f) => log.progress.push(f),
    pause: async () => void log.pauses++,
  });
  return { done, log };
}

describe("the frame loop", () => {
  it.each([[300, 30], [7, 24], [13, 60]])("%i frames at %i fps: each drawn and added once at i / fps", async (n, fps) => {
    const { done, log } = run(n, fps);
    expect(await done).toBe(true);
    expect(log.drawn).toEqual(Array.from({ length: n }, (_, i) => i));
    expect(log.added.map(([t]) => t)).toEqual(log.drawn.map((i) => i / fps));
    expect(log.added.every(([, d]) => d === 1 / fps)).toBe(true);
  });
  it("key frames at 0, 3 s and 6 s of 300 frames at 30 fps", async () => {
    const { done, log } = run(300, 30);
    await done;
    expect(log.added.flatMap(([, , key], i) => (key ? [i] : []))).toEqual([0, 90, 180, 270]);
  });
  it("progress and a turn for the page after frames 0, 6, 12, …", async () => {
    const { done, log } = run(13, 30);
    await done;
    expect(log.progress).toEqual([0, 6 / 13, 12 / 13]);
    expect(log.pauses).toBe(3);
  });
  it("an abort at 40% stops before the next frame and reports it", async () => {
    const { done, log } = run(100, 30, 40);
    expect(await done).toBe(false);
    expect(log.drawn.at(-1)).toBe(40);
    expect(log.added.length).toBeLessThanOrEqual(41);
    expect(Math.max(...log.progress)).toBeLessThan(0.41);
  });
});
