import { describe, expect, it } from "vitest";
import { majorStep, ticksInView } from "./ticks";

describe("ruler ticks", () => {
  it.each([
    [80, 2],
    [600, 0.25],
    [2, 60],
    [1, 120],
    [900, 0.1],
    [90, 1],
    [89.9, 2],
  ])("at zoom %d the major step is %d s", (zoom, step) => {
    expect(majorStep(zoom)).toBe(step);
  });

  it.each([
    [80, 0, 400, ["0:00", "0:02", "0:04"], 0.4 * 80],
    [600, 0, 400, ["0:00.00", "0:00.25", "0:00.50"], 0.05 * 600],
    [2, 0, 300, ["0:00", "1:00", "2:00"], 12 * 2],
    [600, 600 * 2.2, 200, ["0:02.25", "0:02.50"], 0.05 * 600],
  ])("zoom %d scrolled %d, %d px wide", (zoom, scroll, width, labels, minorPx) => {
    const ticks = ticksInView(scroll, width, zoom);
    expect(ticks.filter((t) => t.major).map((t) => t.label)).toEqual(labels);
    expect(ticks.filter((t) => !t.major).every((t) => t.label === null)).toBe(true);
    for (let i = 1; i < ticks.length; i++) expect(ticks[i]!.x - ticks[i - 1]!.x).toBeCloseTo(minorPx, 0);
    for (const t of ticks) {
      expect(t.x % 1).toBe(0.5);
      expect(t.x).toBeGreaterThanOrEqual(0);
      expect(t.x).toBeLessThanOrEqual(width);
    }
  });

  it("labels decimal sums by their written value", () => {
    const labels = ticksInView(900 * 4.2, 200, 900).filter((t) => t.major).map((t) => t.label);
    expect(labels).toContain("0:04.30");
  });
});
