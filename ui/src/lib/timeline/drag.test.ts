import { describe, expect, it } from "vitest";
import type { LyricLine } from "../model/schema";
import { draggedWords, passedThreshold, type DragPart } from "./drag";

const w = (start: number, end: number, text = "x") => ({ text, start, end });
// Three lines: [1–1.5, 2–3], [4–5, 5.2–6], [8–9].
const lines: LyricLine[] = [
  { id: "a", words: [w(1, 1.5), w(2, 3)] },
  { id: "gap", words: [] },
  { id: "b", words: [w(4, 5), w(5.2, 6)] },
  { id: "c", words: [w(8, 9)] },
];
const spans = (words: { start: number; end: number }[]) => words.map((x) => [x.start, x.end]);

describe("dragging lines and words", () => {
  it.each<[string, number, number, DragPart, number, number[][]]>([
    ["line later", 2, 0, "line", 0.5, [[4.5, 5.5], [5.7, 6.5]]],
    ["line later stops at the next line", 2, 0, "line", 5, [[6, 7], [7.2, 8]]],
    ["line earlier stops at the previous line past an empty one", 2, 0, "line", -5, [[3, 4], [4.2, 5]]],
    ["first line earlier stops at 0", 0, 0, "line", -5, [[0, 0.5], [1, 2]]],
    ["last line moves past any end", 3, 0, "line", 100, [[108, 109]]],
    ["word later stops at the next word", 0, 0, "word", 5, [[1.5, 2], [2, 3]]],
    ["word earlier stops at 0", 0, 0, "word", -5, [[0, 0.5], [2, 3]]],
    ["last word of a line stops at the next line", 2, 1, "word", 5, [[4, 5], [7.2, 8]]],
    ["first word of a line stops at the previous line", 2, 0, "word", -5, [[3, 4], [5.2, 6]]],
    ["last word of the last line has no upper bound", 3, 0, "word", 50, [[58, 59]]],
    ["start earlier stops at the previous word", 2, 1, "start", -1, [[4, 5], [5, 6]]],
    ["start later stops 0.03 before the end", 2, 1, "start", 5, [[4, 5], [5.97, 6]]],
    ["end later stops at the next word", 0, 0, "end", 5, [[1, 2], [2, 3]]],
    ["end earlier stops 0.03 after the start", 0, 0, "end", -5, [[1, 1.03], [2, 3]]],
    ["end of the last word stretches freely", 3, 0, "end", 3, [[8, 12]]],
    ["no shift", 2, 1, "word", 0, [[4, 5], [5.2, 6]]],
  ])("%s", (_name, line, word, part, shift, expected) => {
    const got = spans(draggedWords(lines, line, word, part, shift));
    expect(got.length).toBe(expected.length);
    got.forEach(([s, e], i) => {
      expect(s).toBeCloseTo(expected[i]![0]!, 9);
      expect(e).toBeCloseTo(expected[i]![1]!, 9);
    });
  });

  it("leaves the lines as they were and keeps the words' other fields", () => {
    const before = JSON.stringify(lines);
    const moved = draggedWords(lines, 0, 1, "word", -0.2);
    expect(JSON.stringify(lines)).toBe(before);
    expect(moved[0]).toBe(lines[0]!.words[0]);
    expect(moved[1]).toEqual({ text: "x", start: 1.8, end: 2.8 });
  });

  it.each([
    [0, 0, false],
    [2, 2, false],
    [3, 0, true],
    [0, -3, true],
    [-2.2, 2.2, true],
  ])("a move of (%d, %d) px passes the threshold: %s", (dx, dy, passed) => {
    expect(passedThreshold(dx, dy)).toBe(passed);
  });
});
