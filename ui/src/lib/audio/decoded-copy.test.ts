import { describe, expect, it } from "vitest";
import { AudioSample } from "mediabunny";
import { interleaved, MANY_CHANNELS } from "./decoded";

const sample = (format: "f32-planar" | "f32", channels: number, values: number[]) =>
  new AudioSample({ data: new Float32Array(values), format, numberOfChannels: channels, sampleRate: 44100, timestamp: 0 });

describe("interleaved", () => {
  it.each([
    ["one channel, through integers", "f32-planar", 1, [0, 0.5, -0.25, 0.999, -1], [0, 0.5, -0.25, 0.999, -1]],
    ["one channel clips beyond full scale", "f32-planar", 1, [1.5, -2], [1, -1]],
    ["two planar channels interleave", "f32-planar", 2, [0.1, 0.2, -0.1, -0.2], [0.1, -0.1, 0.2, -0.2]],
    ["two interleaved channels stay", "f32", 2, [0.1, -0.1, 0.2, -0.2], [0.1, -0.1, 0.2, -0.2]],
  ] as const)("%s", (_, format, channels, values, expected) => {
    const s = sample(format, channels, [...values]);
    const out = interleaved(s);
    expect(out.length).toBe(expected.length);
    expected.forEach((v, i) => expect(out[i]).toBeCloseTo(v, 6));
    s.close();
  });

  it("refuses more than two channels, so the caller decodes another way", () => {
    const s = sample("f32-planar", 3, [0.1, 0.2, 0.3]);
    expect(() => interleaved(s)).toThrow(MANY_CHANNELS);
    s.close();
  });

  it("fills a part of a larger scratch buffer and leaves the rest", () => {
    const scratch = new Float32Array(8).fill(7);
    const s = sample("f32-planar", 1, [0.25, -0.5, 0.75]);
    const out = interleaved(s, scratch);
    expect([...out]).toEqual([0.25, -0.5, 0.75]);
    expect(out.buffer).toBe(scratch.buffer);
    expect(scratch[3]).toBe(7);
    s.close();
  });
});
