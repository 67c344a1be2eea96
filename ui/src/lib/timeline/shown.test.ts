import { describe, expect, it } from "vitest";
import type { LyricLine } from "../model/schema";
import { shownLines, shownSpan, viewBlock, wordShown } from "./shown";

const w = (start: number, end: number) => ({ text: "x", start, end });
const lines: LyricLine[] = [
  { id: "a", words: [w(1, 2), w(2, 3)] },
  { id: "empty", words: [] },
  { id: "b", words: [w(10, 11), w(19, 21), w(30, 31)] },
  { id: "c", words: [w(40, 41)] },
];

describe("the lyrics lane's shown span", () => {
  it.each([
    // scrollLeft, view width, block
    [0, 1000, 0],
    [499, 1000, 0],
    [500, 1000, 1],
    [2600, 1000, 5],
    [-20, 1000, 0],
    [700, 0, 1],
  ])("scrolled %d in a %d px view is block %d", (scrollLeft, width, block) => {
    expect(viewBlock(scrollLeft, width)).toBe(block);
  });

  it("covers at least half a view beyond both edges wherever the view is scrolled", () => {
    for (const zoom of [2, 80, 600]) {
      for (let scrollLeft = 0; scrollLeft < 20000; scrollLeft += 37) {
        const span = shownSpan(viewBlock(scrollLeft, 1000), 1000, zoom);
        expect(span.from * zoom).toBeLessThanOrEqual(Math.max(0, scrollLeft - 500) + 1e-6);
        expect(span.to * zoom).toBeGreaterThanOrEqual(scrollLeft + 1500 - 1e-6);
        expect((span.to - span.from) * zoom).toBeCloseTo(2500, 6);
      }
    }
  });

  it.each([
    ["around the start", { from: -5, to: 5 }, [["a", false]]],
    ["cutting one line", { from: 15, to: 25 }, [["b", true]]],
    ["holding two lines whole", { from: 0, to: 35 }, [["a", false], ["b", false]]],
    ["touching a line's end", { from: 31, to: 39 }, [["b", true]]],
    ["between lines", { from: 32, to: 39 }, []],
  ])("%s shows those lines, cut where they reach out", (_name, span, expected) => {
    expect(shownLines(lines, span).map((s) => [s.line.id, s.clip !== null])).toEqual(expected);
  });

  it("mounts the words of a cut line that reach into the span, and every word of a whole one", () => {
    const [cut] = shownLines(lines, { from: 15, to: 25 });
    expect(cut!.line.words.filter((word) => wordShown(word, cut!.clip)).map((word) => word.start)).toEqual([19]);
    expect(lines[0]!.words.every((word) => wordShown(word, null))).toBe(true);
  });
});
