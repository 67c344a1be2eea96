import { describe, expect, it } from "vitest";
import { landing, type KnownWord } from "./landing";

const w = (text: string, start: number, end: number) => ({ text, start, end });
const known: KnownWord[] = [
  { text: "ខ្ញុំ", line: 0, start: 1 },
  { text: "ស្រឡាញ់", line: 0, start: 2 },
  { text: "អ្នក", line: 1, start: 5 },
];
const lyrics = "ខ្ញុំ ស្រឡាញ់\n\nអ្នក\n";

describe("landing", () => {
  it.each([
    ["words where they were put", [[w("ខ្ញុំ ", 1, 1.5), w("ស្រឡាញ់", 2, 3)], [w("អ្នក", 5, 6)]], [0, 0, 0], []],
    ["errors in seconds", [[w("ខ្ញុំ ", 1.2, 1.5), w("ស្រឡាញ់", 1.9, 3)], [w("អ្នក", 5.5, 6)]], [0.2, 0.1, 0.5], []],
    // One piece holding two words: the second starts at its share of the letters.
    ["a word inside a piece", [[w("ខ្ញុំស្រឡាញ់", 1, 4)], [w("អ្នក", 5, 6)]], [0, 1 + 3 * (5 / 12) - 2, 0], []],
    ["a missing line", [[w("ខ្ញុំ ", 1, 1.5), w("ស្រឡាញ់", 2, 3)]], [0, 0, NaN], ["1 lines for 2 lyric lines"]],
    ["time going back", [[w("ខ្ញុំ ", 2, 2.5), w("ស្រឡាញ់", 1, 3)], [w("អ្នក", 5, 6)]], [1, 1, 0], ["line 1 goes back in time at word 2"]],
  ])("%s", (_, timed, errors, problems) => {
    const got = landing(timed.map((words, i) => ({ id: `l${i}`, words })) as never, known, lyrics);
    expect(got.problems).toEqual(problems);
    got.errors.forEach((e, i) => (Number.isNaN(errors[i]) ? expect(e).toBeNaN() : expect(e).toBeCloseTo(errors[i]!, 6)));
  });
});
