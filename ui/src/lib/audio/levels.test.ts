import { describe, expect, it } from "vitest";
import { BANDS, type AudioAnalysis } from "./analysis-types";
import { emptyLevels, levelsAt } from "./levels";

function ramp(frames: number): AudioAnalysis {
  const bars = new Float32Array(frames * BANDS);
  for (let k = 0; k < frames; k++) for (let b = 0; b < BANDS; b++) bars[k * BANDS + b] = (k + 1) / 10 + b / 1000;
  const per = (f: (k: number) => number) => Float32Array.from({ length: frames }, (_, k) => f(k));
  return {
    duration: (frames - 1) / 30, frames, bars,
    bass: per((k) => k / 10), kick: per((k) => 1 - k / 10), shake: per((k) => (k % 2 ? 0.5 : 0)),
    strikes: new Float32Array(0), peaks: new Float32Array(0), pcm16k: new Float32Array(0),
  };
}

describe("levelsAt", () => {
  const a = ramp(4);
  it.each([
    // time, frame position
    ["before the start", -1, 0],
    ["at 0", 0, 0],
    ["between frames 0 and 1", 1 / 60, 0.5],
    ["a quarter past frame 2", 2.25 / 30, 2.25],
    ["at the last frame", 3 / 30, 3],
    ["beyond the end", 50, 3],
    ["not a number", Number.NaN, 0],
  ])("%s", (_, t, r) => {
    const out = levelsAt(a, t, emptyLevels());
    const i = Math.floor(r);
    const j = Math.min(3, i + 1);
    const at = (arr: Float32Array, x: number, y: number) => arr[x]! + (arr[y]! - arr[x]!) * (r - i);
    expect(out.bass).toBeCloseTo(at(a.bass, i, j), 6);
    expect(out.kick).toBeCloseTo(at(a.kick, i, j), 6);
    expect(out.shake).toBeCloseTo(at(a.shake, i, j), 6);
    for (const b of [0, 17, 63]) expect(out.bars[b]).toBeCloseTo(at(a.bars, i * BANDS + b, j * BANDS + b), 6);
  });

  it("fills the record it is given, and zeros without an analysis", () => {
    const out = emptyLevels();
    expect(levelsAt(a, 1 / 30, out)).toBe(out);
    expect(out.bars.length).toBe(BANDS);
    expect(out.bass).toBeCloseTo(0.1, 6);
    levelsAt(null, 1, out);
    expect([out.bass, out.kick, out.shake, Math.max(...out.bars)]).toEqual([0, 0, 0, 0]);
  });

  it("hands out a fresh zero record each time", () => {
    const x = emptyLevels();
    x.bars[0] = 1;
    expect(emptyLevels().bars[0]).toBe(0);
  });
});
