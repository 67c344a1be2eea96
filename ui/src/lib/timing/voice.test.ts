// @vitest-environment node
import { describe, expect, it } from "vitest";
import { trimToVoice, voicedHops } from "./voice";

/** 16 kHz samples: silence, with a square wave of amplitude 0.5 inside each [from, to) second range. */
function song(seconds: number, voiced: [number, number][]): Float32Array {
  const out = new Float32Array(seconds * 16000);
  for (const [from, to] of voiced) for (let i = from * 16000; i < to * 16000; i++) out[i] = i % 2 ? 0.5 : -0.5;
  return out;
}
const w = (start: number, end: number) => ({ text: "x", start, end });

describe("voicedHops", () => {
  it.each([
    ["silence has no voiced hop", song(2, []), 0, 0],
    // The first window touching sample 8000 is hop 49; the last voiced hop needs two loud hops after it.
    ["a sound from 0.5 to 1.2 s", song(2, [[0.5, 1.2]]), 49, 118],
  ])("%s", (_name, samples, first, last) => {
    const voiced = [...voicedHops(samples)].flatMap((v, h) => (v ? [h] : []));
    expect(voiced[0] ?? 0).toBe(first);
    expect(voiced[voiced.length - 1] ?? 0).toBe(last);
  });

  it("gives one flag per 10 ms hop and none for fewer than 160 samples", () => {
    expect(voicedHops(new Float32Array(16000 * 2 + 100)).length).toBe(200);
    expect(voicedHops(new Float32Array(159)).length).toBe(0);
  });
});

describe("trimToVoice", () => {
  const samples = song(3, [[0.5, 1.2]]);
  it.each([
    ["long silences at both ends are cut, keeping 30 ms before and 100 ms after", w(0, 2), [0.46, 1.31]],
    ["less than 150 ms of silence at either end changes nothing", w(0.4, 1.3), [0.4, 1.3]],
    ["only the leading silence is long", w(0.3, 1), [0.46, 1]],
    ["only the trailing silence is long", w(0.6, 2.5), [0.6, 1.31]],
    ["a word in silence stays as it was", w(1.5, 2.5), [1.5, 2.5]],
    ["a word beyond the samples stays as it was", w(3.5, 4), [3.5, 4]],
  ])("%s", (_name, word, [start, end]) => {
    const [got] = trimToVoice([word], samples);
    expect(got!.start).toBeCloseTo(start!, 9);
    expect(got!.end).toBeCloseTo(end!, 9);
    expect(got!.end).toBeLessThanOrEqual(word.end);
    expect(got!.text).toBe("x");
  });
});
