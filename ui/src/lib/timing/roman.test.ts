// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { LyricLine, LyricWord } from "../model/schema";
import { distributeRoman, fillRoman, needsRoman, romanCache, romanLine } from "./roman";

const line = (...words: [string, string?][]): LyricLine => ({
  id: "l",
  words: words.map(([text, roman], i) => ({ text, start: i, end: i + 1, ...(roman === undefined ? {} : { roman }) })),
});
const romans = (l: LyricLine) => l.words.map((w) => w.roman);

describe("needsRoman", () => {
  it.each([
    ["no romanization yet", { text: "ខ្ញុំ" }, true],
    ["a romanization", { text: "ខ្ញុំ", roman: "khnhom" }, false],
    ["a romanization still in Khmer", { text: "ខ្ញុំ", roman: "ខ្ញុំ" }, true],
    ["an empty one for a Latin word", { text: "love", roman: "" }, true],
    ["an empty one for accented Latin", { text: "café", roman: "" }, true],
    ["an empty one for a Khmer word", { text: "ខ្ញុំ", roman: "" }, false],
    ["an empty one for punctuation", { text: "!", roman: "" }, false],
  ])("%s", (_name, word, want) => {
    expect(needsRoman({ start: 0, end: 1, ...word } as LyricWord)).toBe(want);
  });
});

describe("fillRoman", () => {
  beforeEach(() => romanCache.clear());

  it("asks once for the distinct trimmed texts not cached, in first-appearance order", async () => {
    romanCache.set("ទៅ", "tov");
    const romanize = vi.fn(async (ws: string[]) => ws.map((w) => `r(${w})`));
    const lines = [line([" ខ្ញុំ "], ["ទៅ"], ["ផ្ទះ", "phteah"]), line(["ខ្ញុំ"], ["  "], ["love", ""])];
    const fill = await fillRoman(lines, romanize);
    expect(romanize).toHaveBeenCalledTimes(1);
    expect(romanize.mock.calls[0]![0]).toEqual(["ខ្ញុំ", "love"]);
    const filled = fill(lines);
    expect(filled.map(romans)).toEqual([["r(ខ្ញុំ)", "tov", "phteah"], ["r(ខ្ញុំ)", "", "r(love)"]]);
    expect(romanCache.get("love")).toBe("r(love)");
  });

  it("a short reply leaves the rest empty, and nothing is asked when all is cached", async () => {
    const lines = [line(["a1"], ["a2"])];
    const romanize = vi.fn(async () => ["x"]);
    expect((await fillRoman(lines, romanize))(lines).map(romans)).toEqual([["x", ""]]);
    await fillRoman(lines, romanize);
    expect(romanize).toHaveBeenCalledTimes(1);
  });

  it("applies to the lines current when the reply arrives; lines that need nothing stay the same objects", async () => {
    const done = line(["ខ្ញុំ", "khnhom"]);
    const fill = await fillRoman([line(["ថ្មី"])], async () => ["thmei"]);
    const later = [done, line(["ថ្មី"])];
    const got = fill(later);
    expect(got[0]).toBe(done);
    expect(romans(got[1]!)).toEqual(["thmei"]);
    expect(fill([done])).toEqual([done]);
  });

  it("a word not asked for and not cached keeps needing its romanization", async () => {
    const fill = await fillRoman([line(["ខ្ញុំ"])], async () => ["khnhom"]);
    const got = fill([line(["ខ្ញុំ"], ["ថ្មី"], [" "])]);
    expect(romans(got[0]!)).toEqual(["khnhom", undefined, ""]);
    expect(needsRoman(got[0]!.words[1]!)).toBe(true);
  });

  it("a failing romanizer fails the fill and caches nothing", async () => {
    await expect(fillRoman([line(["ខ្ញុំ"])], async () => Promise.reject(new Error("romanizer down")))).rejects.toThrow("romanizer down");
    expect(romanCache.size).toBe(0);
  });
});

describe("romanLine", () => {
  it("joins the trimmed romanizations, empty ones dropped", () => {
    expect(romanLine(line(["a", " khnhom "], ["b", ""], ["c"], ["d", "tov"]))).toBe("khnhom tov");
  });
});

describe("distributeRoman", () => {
  it.each([
    ["two tokens over two Khmer words", line(["ខ្ញុំ"], ["ទៅ"]), "khnhom tov", ["khnhom", "tov"]],
    ["three tokens over two Khmer words", line(["ខ្ញុំ"], ["ទៅ"]), "a b c", ["a-b", "c"]],
    ["one token over two words goes to the first", line(["ខ្ញុំ"], ["ទៅ"]), "a", ["a", ""]],
    ["only Khmer words are targets", line(["love"], ["ខ្ញុំ"], ["!"]), "a b c", ["", "a-b-c", ""]],
    ["without Khmer every word is a target", line(["I "], ["love "], ["you"]), " i  love you ", ["i", "love", "you"]],
    ["an empty text clears the line", line(["ខ្ញុំ", "x"], ["ទៅ", "y"]), "  ", ["", ""]],
  ])("%s", (_name, l, text, want) => {
    const got = distributeRoman(l, text);
    expect(romans(got)).toEqual(want);
    expect(got.words.map((w) => w.text)).toEqual(l.words.map((w) => w.text));
  });

  it("a line without words stays empty", () => {
    expect(distributeRoman({ id: "l", words: [] }, "a b").words).toEqual([]);
  });
});
