import { describe, expect, it } from "vitest";
import { addMute, coversRange, normalizeMutes, removeMute, type MuteRange } from "./mutes";

const r = (start: number, end: number): MuteRange => ({ start, end });

describe("normalizeMutes", () => {
  it.each([
    ["empty", [], []],
    ["sorts by start", [r(5, 6), r(1, 2)], [r(1, 2), r(5, 6)]],
    ["drops ranges not longer than 0.02 s", [r(1, 1.02), r(2, 2.01), r(3, 2), r(4, 4.03)], [r(4, 4.03)]],
    ["clamps starts below 0", [r(-1, 0.5)], [r(0, 0.5)]],
    ["merges overlapping ranges", [r(1, 3), r(2, 4)], [r(1, 4)]],
    ["merges touching ranges", [r(1, 2), r(2, 3)], [r(1, 3)]],
    ["keeps the later end of a range inside another", [r(1, 5), r(2, 3)], [r(1, 5)]],
    ["merges chains", [r(3, 4), r(1, 2), r(1.5, 3.2), r(6, 7)], [r(1, 4), r(6, 7)]],
    ["drops ranges that are not numbers", [r(Number.NaN, 2), r(1, Number.NaN)], []],
  ])("%s", (_, list, want) => {
    expect(normalizeMutes(list)).toEqual(want);
  });

  it("leaves its input alone", () => {
    const list = [r(2, 3), r(1, 2.5)];
    normalizeMutes(list);
    expect(list).toEqual([r(2, 3), r(1, 2.5)]);
  });
});

describe("addMute and removeMute", () => {
  const base = [r(1, 2), r(4, 6)];
  it.each([
    ["a separate range", r(3, 3.5), [r(1, 2), r(3, 3.5), r(4, 6)]],
    ["an overlapping range merges", r(1.5, 3), [r(1, 3), r(4, 6)]],
    ["a touching range merges", r(2, 4), [r(1, 6)]],
    ["a 0.01 s range changes nothing", r(3, 3.01), base],
    ["a range before 0 is clamped", r(-2, 0.5), [r(0, 0.5), r(1, 2), r(4, 6)]],
  ])("add %s", (_, range, want) => {
    expect(addMute(base, range)).toEqual(want);
  });

  it.each([
    ["the middle of a range leaves two", r(4.5, 5), [r(1, 2), r(4, 4.5), r(5, 6)]],
    ["a covering range removes it", r(0.5, 2.5), [r(4, 6)]],
    ["the exact range removes it", r(4, 6), [r(1, 2)]],
    ["the head of a range", r(0, 1.5), [r(1.5, 2), r(4, 6)]],
    ["across two ranges", r(1.5, 5), [r(1, 1.5), r(5, 6)]],
    ["a sliver left behind goes", r(1.01, 2), [r(4, 6)]],
    ["outside every range", r(2.5, 3.5), base],
  ])("remove %s", (_, range, want) => {
    expect(removeMute(base, range)).toEqual(want);
  });
});

describe("coversRange", () => {
  const list = [r(1, 2), r(4, 6)];
  it.each([
    [r(1, 2), true],
    [r(4.5, 5.5), true],
    [r(0.99, 2.01), true],
    [r(0.985, 2), false],
    [r(1, 2.02), false],
    [r(1.5, 4.5), false],
    [r(7, 8), false],
  ])("%o → %s", (range, want) => {
    expect(coversRange(list, range)).toBe(want);
  });
});
