import { describe, expect, it } from "vitest";
import { followScroll } from "./follow";

describe("the view follows the playhead", () => {
  it.each([
    ["inside", 500, 0, 1000, null],
    ["at the left edge", 200, 200, 1000, null],
    ["60 px before the right edge", 940, 0, 1000, null],
    ["within 60 px of the right edge", 941, 0, 1000, 941 - 150],
    ["past the right edge", 5000, 0, 1000, 4850],
    ["before the left edge", 100, 2000, 1000, 0],
    ["before the left edge, far in", 3000, 5000, 1000, 2850],
  ])("%s", (_name, x, scroll, width, expected) => {
    expect(followScroll(x, scroll, width)).toBe(expected);
  });
});
