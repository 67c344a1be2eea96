import { describe, expect, it } from "vitest";
import type { LyricLine } from "../model/schema";
import { draggedWords, MIN_WORD, passedThreshold, type DragPart } from "./drag";

const w = (start: number, end: number, text = "x") => ({ text, start, end });
// Three lines: [1–1.5, 2–3], [4–5, 5.2–6], [8–9].
const lines: LyricLine[] = [
  { id: "a", words: [w(1, 1.5), w(2, 3)] },
  { id: "gap", words: [] },
  { id: "b", words: [w(4, 5), w(5.2, 6)] },
  { id: "c", words: [w(8, 9)] },
];
function expectSpans(words: { start: number; end: number }[], expected: number[][]) {
  expect(words.length).toBe(expected.length);
  words.forEach(({ start, end }, i) => {
    expect(start).toBeCloseTo(expected[i]![0]!, 9);
    expect(end).toBeCloseTo(expected[i]![1]!, 9);
  });
}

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
    expectSpans(draggedWords(lines, line, word, part, shift), expected);
  });

  // Timings as an import can leave them: "q" overlaps "p" and "r", its words
  // overlap each other and its last is 0.02 s long; "s" comes after "r" in the
  // list but earlier in time.
  const tangled: LyricLine[] = [
    { id: "p", words: [w(3, 5)] },
    { id: "q", words: [w(4.5, 4.8), w(4.7, 6), w(6, 6.02)] },
    { id: "r", words: [w(5.9, 7)] },
    { id: "s", words: [w(2, 2.5)] },
  ];

  it.each<[string, number, number, DragPart, number, number[][]]>([
    ["start later past an overlapping line end", 1, 0, "start", 0.1, [[4.6, 4.8], [4.7, 6], [6, 6.02]]],
    ["start far later, zoomed out, stops 0.03 before the end", 1, 0, "start", 1.5, [[4.77, 4.8], [4.7, 6], [6, 6.02]]],
    ["start later over an overlapping word follows the pointer", 1, 1, "start", 0.05, [[4.5, 4.8], [4.75, 6], [6, 6.02]]],
    ["start of a line listed after a later one", 3, 0, "start", 0.2, [[2.2, 2.5]]],
    ["start of a word shorter than 0.03 s stays at its neighbour", 1, 2, "start", 1, [[4.5, 4.8], [4.7, 6], [6, 6.02]]],
    ["end of a short word under an overlapping line stays", 1, 2, "end", -1, [[4.5, 4.8], [4.7, 6], [6, 6.02]]],
    ["end later under an overlapping line stays", 0, 0, "end", 1, [[3, 5]]],
    ["word that does not fit its neighbours stays", 1, 0, "word", 1, [[4.5, 4.8], [4.7, 6], [6, 6.02]]],
    ["line that overlaps both neighbours stays", 1, 0, "line", -1, [[4.5, 4.8], [4.7, 6], [6, 6.02]]],
    ["line listed after a later one moves later", 3, 0, "line", 1, [[3, 3.5]]],
    ["line listed after a later one does not move earlier", 3, 0, "line", -1, [[2, 2.5]]],
  ])("tangled timings: %s", (_name, line, word, part, shift, expected) => {
    expectSpans(draggedWords(tangled, line, word, part, shift), expected);
  });

  // Every part of every word of both sets of lines, dragged by shifts from a
  // nudge to what 3 pixels are at the widest zoom and beyond.
  it("never shortens a word below 0.03 s, jumps, or runs into a neighbour it was clear of", () => {
    const shifts = [-100, -1.5, -0.05, -0.01, 0, 0.01, 0.05, 1.5, 100];
    for (const set of [lines, tangled]) {
      set.forEach((line, li) => {
        const before = set[li - 1]?.words.at(-1)?.end ?? -Infinity;
        line.words.forEach((press, wi) => {
          const prev = wi > 0 ? line.words[wi - 1]!.end : before;
          const next = line.words[wi + 1]?.start ?? Infinity;
          for (const part of ["line", "word", "start", "end"] as const) {
            for (const shift of shifts) {
              const label = `${line.id}[${wi}] ${part} ${shift}`;
              const got = draggedWords(set, li, wi, part, shift);
              const moved = got.map((x, i) => [x.start - line.words[i]!.start, x.end - line.words[i]!.end]);
              if (shift === 0) expect(moved.flat().every((d) => d === 0), label).toBe(true);
              // Moves go with the pointer and never beyond it.
              for (const d of moved.flat()) {
                if (part === "start" && press.end - press.start < MIN_WORD) continue;
                expect(d * shift >= 0 && Math.abs(d) <= Math.abs(shift) + 1e-9, label).toBe(true);
              }
              if (part === "line") continue;
              const word = got[wi]!;
              expect(got.filter((_, i) => i !== wi), label).toEqual(line.words.filter((_, i) => i !== wi));
              expect(word.end - word.start, label).toBeGreaterThanOrEqual(Math.min(MIN_WORD, press.end - press.start) - 1e-9);
              if (press.start >= prev) expect(word.start, label).toBeGreaterThanOrEqual(prev);
              if (press.end <= next) expect(word.end, label).toBeLessThanOrEqual(next);
            }
          }
        });
      });
    }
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
