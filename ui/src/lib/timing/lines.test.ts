// @vitest-environment node
import { describe, expect, it } from "vitest";
import { clusterStart, khmerBoundaries, type Boundaries } from "./clusters";
import { wordsToLines } from "./lines";
import { matchChars } from "./match";

const cps = (s: string) => [...s].map((c) => c.codePointAt(0)!);
const w = (text: string, start: number, end: number) => ({ text, start, end });
/** Lines as [text, start, end] triples, ids left out. */
const shape = (lines: ReturnType<typeof wordsToLines>) => lines.map((l) => l.words.map((x) => [x.text, x.start, x.end]));

/** WebKitGTK's Khmer cuts: Chromium's plus one right after every COENG (ស្រឡាញ់ → ស្ / រ / ឡា / ញ់). */
const webkitBoundaries: Boundaries = (text) => {
  const icu = khmerBoundaries(text);
  return (i) => icu(i) || text.charCodeAt(i - 1) === 0x17d2;
};
const engines: [string, Boundaries][] = [["Chromium-like (ICU)", khmerBoundaries], ["WebKitGTK-like", webkitBoundaries]];

describe("matchChars", () => {
  it.each([
    ["equal texts", ["ab", "cd"], "abcd", [0, 0, 1, 1]],
    ["an extra lyric character joins the word where the mismatch was found", ["ab", "cd"], "abXcd", [0, 0, 1, 1, 1]],
    ["a character the lyrics lack is skipped on the aligned side", ["abY", "cd"], "abcd", [0, 0, 1, 1]],
    ["a changed character is a substitution", ["ab", "cd"], "aZcd", [0, 0, 1, 1]],
    ["lyric characters after the aligned text ends take the last word", ["ab"], "abcdef", [0, 0, 0, 0, 0, 0]],
    ["ignorable characters inside aligned words do not count", ["a\u200Bb", " cd"], "abcd", [0, 0, 1, 1]],
    ["aligned text in another normal form still matches", ["e\u0301"], "\u00e9", [0]],
    ["nothing aligned gives word 0 everywhere", [], "abc", [0, 0, 0]],
  ])("%s", (_name, aligned, lyric, want) => {
    expect([...matchChars(aligned.map((text) => ({ text })), cps(lyric.normalize("NFC")))]).toEqual(want);
  });

  it("a run of up to 12 foreign lyric characters resynchronises; indices never decrease", () => {
    const got = [...matchChars([{ text: "abc" }, { text: "def" }], cps("abcXXXXXXXXXXXXdef"))];
    expect(got).toEqual([0, 0, 0, ...Array(12).fill(1), 1, 1, 1]);
  });
});

describe("wordsToLines", () => {
  it.each([
    ["two words on one line", ["abcd"], [w("ab", 0, 1), w("cd", 1, 2)], [[["ab", 0, 1], ["cd", 1, 2]]]],
    ["an extra lyric character belongs to the next word", ["abXcd"], [w("ab", 0, 1), w("cd", 1, 2)], [[["ab", 0, 1], ["Xcd", 1, 2]]]],
    ["one word over two lines splits its span by characters", ["ab", "cd"], [w("abcd", 0, 1)], [[["ab", 0, 0.5]], [["cd", 0.5, 1]]]],
    ["white space goes with the piece before it", ["ab cd"], [w("ab", 0, 1), w("cd", 1, 2)], [[["ab ", 0, 1], ["cd", 1, 2]]]],
    ["leading white space of a line is dropped", ["  ab"], [w("ab", 0, 1)], [[["ab", 0, 1]]]],
    ["a line of spaces and zero-width characters gives no line", ["ab", " \u200B\u200C\uFEFF ", "cd"], [w("ab", 0, 1), w("cd", 1, 2)], [[["ab", 0, 1]], [["cd", 1, 2]]]],
    ["no aligned words give no lines", ["ab"], [], []],
  ])("%s", (_name, lines, words, want) => {
    expect(shape(wordsToLines(lines, words))).toEqual(want);
  });

  it("gives every line a new id", () => {
    const lines = wordsToLines(["ab", "cd"], [w("ab", 0, 1), w("cd", 1, 2)]);
    expect(new Set(lines.map((l) => l.id)).size).toBe(2);
  });

  describe.each(engines)("Khmer pieces with %s grapheme cuts", (_engine, boundaries) => {
    it.each([
      // The aligner's word edge falls between a COENG and its consonant: the subscript stays with it.
      ["a word edge inside a subscript", "ស្រឡាញ់", [w("ស្", 0, 1), w("រឡាញ់", 1, 2)], [["ស្រ", 0, 1], ["ឡាញ់", 1, 2]]],
      ["a word edge right before a COENG", "ស្រឡាញ់", [w("ស", 0, 1), w("្រឡាញ់", 1, 2)], [["ស្រ", 0, 1], ["ឡាញ់", 1, 2]]],
      ["a word edge before a vowel sign", "ស្រឡាញ់", [w("ស្រឡ", 0, 1), w("ាញ់", 1, 2)], [["ស្រឡា", 0, 1], ["ញ់", 1, 2]]],
      ["two whole words", "ខ្ញុំស្រឡាញ់", [w("ខ្ញុំ", 0, 1), w("ស្រឡាញ់", 1, 3)], [["ខ្ញុំ", 0, 1], ["ស្រឡាញ់", 1, 3]]],
    ])("%s", (_name, line, words, want) => {
      const got = wordsToLines([line], words, boundaries)[0]!.words;
      expect(got.map((x) => [x.text, x.start, x.end])).toEqual(want);
      for (const piece of got) expect(piece.text.charCodeAt(0)).not.toBe(0x17d2);
    });
  });
});

describe("clusterStart", () => {
  it.each(engines)("%s: ស្រឡាញ់ begins clusters at ស, ឡ and ញ only", (_engine, boundaries) => {
    const starts = clusterStart("ស្រឡាញ់", boundaries);
    expect([0, 1, 2, 3, 4, 5, 6, 7].filter(starts)).toEqual([0, 3, 5]);
  });

  it("follows the segmenter elsewhere: a Latin letter with a combining mark is one cluster", () => {
    const starts = clusterStart("ae\u0301b");
    expect([0, 1, 2, 3].filter(starts)).toEqual([0, 1, 3]);
  });
});
