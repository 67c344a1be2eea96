import { describe, expect, it } from "vitest";
import { barHalfHeight, columnPeaks, vocalPeaks } from "./waveform";

const peaks = Float32Array.from([0.1, 0.9, 0.2, 0.3, 0.5, 0.4, 0.05, 0.6]);

describe("waveform columns", () => {
  it.each([
    ["two values a column", 0, 4, 50, [0.9, 0.3, 0.5, 0.6]],
    ["scrolled by one column", 1, 4, 50, [0.3, 0.5, 0.6]],
    ["one value a column", 0, 3, 100, [0.1, 0.9, 0.2]],
    ["several columns a value", 0, 4, 200, [0.1, 0.1, 0.9, 0.9]],
    ["past the end", 10, 4, 50, []],
  ])("%s", (_name, scroll, width, zoom, expected) => {
    expect(Array.from(columnPeaks(peaks, scroll, width, zoom))).toEqual(expected.map((v) => Math.fround(v)));
  });

  it.each([
    [0, 40, 0.5],
    [1, 40, 13],
    [0.5, 54, 10],
  ])("peak %d in a %d px strip is a bar of half height %d", (peak, height, half) => {
    expect(barHalfHeight(peak, height)).toBe(half);
  });

  it("scales the vocals' block maxima so the largest is 1", () => {
    const pcm = new Float32Array(400);
    pcm[10] = -0.5;
    pcm[200] = 0.25;
    pcm[399] = 0.1;
    expect(Array.from(vocalPeaks(pcm))).toEqual([1, 0.5, 0.2].map((v) => Math.fround(v)));
    expect(Array.from(vocalPeaks(new Float32Array(320)))).toEqual([0, 0]);
  });
});
