import { describe, expect, it } from "vitest";
import { parseTyped, passedThreshold, sliderFillWidth, sliderValueAt, snapClamp, snapToStep, stepBy, stepDecimals } from "./number";

describe("snapping", () => {
  it.each([
    [1.85, 0.05, 1.85],
    [1.8500000000000001, 0.05, 1.85],
    [1 + 17 * 0.05, 0.05, 1.85],
    [0.1 + 0.2, 0.1, 0.3],
    [54.4, 1, 54],
    [54.5, 1, 55],
    [650, 100, 700],
    [0.123456, 0.001, 0.123],
    [3, 0, 3],
  ])("snapToStep(%d, %d) = %d", (value, step, out) => {
    expect(snapToStep(value, step)).toBe(out);
  });
  it.each([
    [1, 0],
    [0.05, 2],
    [0.5, 1],
    [1e-7, 7],
    [2.5e-7, 8],
    [100, 0],
  ])("stepDecimals(%d) = %d", (step, n) => {
    expect(stepDecimals(step)).toBe(n);
  });
  it("snaps then clamps", () => {
    expect(snapClamp(3.04, 0.05, 1, 3)).toBe(3);
    expect(snapClamp(-2, 1, 0, 10)).toBe(0);
  });
});

describe("typed text", () => {
  it.each([
    ["54px", 54],
    ["  -0.5 ", -0.5],
    ["1,200", 1200],
    ["abc", null],
    ["", null],
    ["1.2.3", null],
    ["--", null],
    ["-", null],
    ["150 %", 150],
  ])("%j reads as %j", (text, value) => {
    expect(parseTyped(text)).toBe(value);
  });
});

describe("stepping and dragging", () => {
  it.each([
    ["Shift+Up at 700, step 100, max 900", 700, 1, true, 100, 100, 900, 900],
    ["Up at 700", 700, 1, false, 100, 100, 900, 800],
    ["Down at 1.85, step 0.05", 1.85, -1, false, 0.05, 1, 3, 1.8],
    ["Shift+Down at 1.2, step 0.05", 1.2, -1, true, 0.05, 1, 3, 1],
  ] as const)("%s", (_n, value, dir, shift, step, min, max, out) => {
    expect(stepBy(value, dir, shift, step, min, max)).toBe(out);
  });
  it.each([
    [3, 0, false],
    [2, 2, false],
    [4, 0, true],
    [0, -4, true],
    [3, 3, true],
  ])("moved (%d, %d) passes the 4 px threshold: %s", (dx, dy, out) => {
    expect(passedThreshold(dx, dy)).toBe(out);
  });
  it.each([
    // x, left, width, min, max, step, value
    [8, 0, 208, 0, 100, 1, 0],
    [0, 0, 208, 0, 100, 1, 0],
    [208, 0, 208, 0, 100, 1, 100],
    [500, 0, 208, 0, 100, 1, 100],
    [108, 0, 208, 0, 100, 1, 50],
    [8 + 85, 0, 208, 1, 3, 0.05, 1.85],
  ])("slider value at x=%d", (x, left, width, min, max, step, value) => {
    expect(sliderValueAt(x, left, width, min, max, step)).toBe(value);
  });
  it("fill shows a sliver at the minimum", () => {
    expect(sliderFillWidth(0, 0, 100, 208)).toBe(8);
    expect(sliderFillWidth(100, 0, 100, 208)).toBe(208);
    expect(sliderFillWidth(500, 0, 100, 208)).toBe(208);
  });
});
