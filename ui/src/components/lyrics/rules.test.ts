// @vitest-environment node
import { describe, expect, it } from "vitest";
import { sampleProject } from "@/lib/model/fixtures";
import type { LyricLine } from "@/lib/model/schema";
import {
  alignDisabled, alignLabel, committedRoman, committedText, lineMuteState, openingView, realignRange, romanPlaceholder,
  rowNumber, rowTime, viewAfterLines, withLineMuteToggled, withLineText, withoutLine,
} from "./rules";

const line = (id: string, ...words: [string, number, number, string?][]): LyricLine => ({
  id,
  words: words.map(([text, start, end, roman]) => (roman === undefined ? { text, start, end } : { text, start, end, roman })),
});
const LINES = [line("a", ["ខ្ញុំ ", 1, 1.5], ["ស្រឡាញ់", 2, 3]), line("b", ["អ្នក", 6, 7]), line("c", ["ភ្លៀង", 9.5, 10])];
const progress = (stage: "separate" | "vocals" | "align") => ({ stage, started: 0, separating: true });

describe("the view", () => {
  it.each([
    [0, "text"],
    [3, "timed"],
  ] as const)("with %i lines it opens on %s", (count, view) => expect(openingView(count)).toBe(view));

  it.each([
    ["lines appear after an alignment or import", "text", 0, 4, "timed"],
    ["the lines are cleared", "timed", 4, 0, "text"],
    ["lines change while the text shows", "text", 4, 5, "text"],
    ["lines change while the timed lines show", "timed", 4, 3, "timed"],
  ] as const)("when %s", (_name, view, before, after, next) => expect(viewAfterLines(view, before, after)).toBe(next));
});

describe("the align button", () => {
  it.each([
    [progress("separate"), true, "Separating vocals…"],
    [progress("vocals"), false, "Reading the vocals…"],
    [progress("align"), true, "Aligning lyrics…"],
    [null, true, "Re-align all lines"],
    [null, false, "Align lyrics to the vocals"],
  ])("reads its stage or what it does (%o, lines %s)", (p, hasLines, label) => expect(alignLabel(p, hasLines)).toBe(label));

  it.each([
    ["ready with lyrics", { analysisReady: true, lyrics: "ក\n", aligning: null }, false],
    ["while the analysis runs", { analysisReady: false, lyrics: "ក", aligning: null }, true],
    ["with blank lyrics", { analysisReady: true, lyrics: " \n\u3000\n", aligning: null }, true],
    ["while the song aligns", { analysisReady: true, lyrics: "ក", aligning: "all" }, true],
    ["while a line re-aligns", { analysisReady: true, lyrics: "ក", aligning: "b" }, true],
  ])("is %s: disabled %s", (_name, state, disabled) => expect(alignDisabled(state)).toBe(disabled));
});

describe("a row", () => {
  it.each([
    [line("x", ["a", 12.99, 13]), 2, "0:12", ".03"],
    [line("x", ["a", 61.5, 62]), 10, "1:01", ".11"],
    [line("x"), 99, "0:00", ".100"],
  ])("shows the first start and the number (%#)", (l, index, time, number) => {
    expect([rowTime(l), rowNumber(index)]).toEqual([time, number]);
  });

  it.each([
    ["the first line", 0, { from: 0, to: 6 }],
    ["a middle line", 1, { from: 3, to: 9.5 }],
    ["the last line, up to the song's end", 2, { from: 7, to: 180 }],
  ])("re-aligns %s between its neighbours", (_name, index, range) => {
    expect(realignRange(LINES, index, 180)).toEqual(range);
  });
});

describe("a line's vocal mute", () => {
  const withStems = (mutes: { start: number; end: number }[], level = 0) =>
    sampleProject({ lines: LINES, stems: { instrumental: "i", vocals: "v" }, vocals: { level, mutes } });

  it.each([
    ["no stems: no toggle", sampleProject({ lines: LINES }), null],
    ["no mutes", withStems([]), false],
    ["its exact range", withStems([{ start: 0.95, end: 3.1 }]), true],
    ["inside a larger range", withStems([{ start: 0, end: 20 }]), true],
    ["only half covered", withStems([{ start: 2, end: 20 }]), false],
  ])("%s", (_name, project, state) => expect(lineMuteState(project, LINES[0]!)).toBe(state));

  it("a line without words has no toggle", () => {
    expect(lineMuteState(withStems([]), line("e"))).toBe(null);
  });

  it("muting adds the line's range, plays the stems and makes the vocals audible", () => {
    const next = withLineMuteToggled(withStems([]), LINES[1]!);
    expect(next.vocals).toEqual({ level: 1, mutes: [{ start: 5.95, end: 7.1 }] });
    expect(next.audioTrack).toBe("instrumental");
  });

  it("unmuting inside a larger range cuts only the line's range out, keeping the level", () => {
    const next = withLineMuteToggled(withStems([{ start: 0, end: 20 }], 0.4), LINES[1]!);
    expect(next.vocals).toEqual({ level: 0.4, mutes: [{ start: 0, end: 5.95 }, { start: 7.1, end: 20 }] });
    expect(lineMuteState(next, LINES[1]!)).toBe(false);
    expect(lineMuteState(next, LINES[0]!)).toBe(true);
  });
});

describe("editing a line", () => {
  it.each([
    ["the same text", "ខ្ញុំ ស្រឡាញ់", null],
    ["the same text with spaces around", "  ខ្ញុំ ស្រឡាញ់ ", null],
    ["a blank text", "   ", null],
    ["a new text, trimmed", " ខ្ញុំ ចូលចិត្ត ", "ខ្ញុំ ចូលចិត្ត"],
  ])("commits %s as %s", (_name, typed, text) => expect(committedText(LINES[0]!, typed)).toBe(text));

  it("spreads a new text evenly over the line's old range and rebuilds the lyrics", () => {
    const project = sampleProject({ lines: LINES, lyrics: "old" });
    const next = withLineText(project, LINES[0]!, "aa b");
    expect(next.lines[0]!.words).toEqual([{ text: "aa ", start: 1, end: 2.5 }, { text: "b", start: 2.5, end: 3 }]);
    expect(next.lyrics).toBe("aa b\nអ្នក\nភ្លៀង");
    expect(next.lines[1]).toBe(project.lines[1]);
  });

  it("a line without words is spread over one second from 0", () => {
    const next = withLineText(sampleProject({ lines: [line("e")] }), line("e"), "ab");
    expect(next.lines[0]!.words).toEqual([{ text: "ab", start: 0, end: 1 }]);
  });

  it("deleting a line rebuilds the lyrics", () => {
    expect(withoutLine(sampleProject({ lines: LINES }), "b").lyrics).toBe("ខ្ញុំ ស្រឡាញ់\nភ្លៀង");
  });
});

describe("a line's romanization", () => {
  const romanized = line("r", ["ខ្ញុំ ", 0, 1, "khnhom"], ["ស្រឡាញ់", 1, 2, "sralanh"]);

  it.each([
    ["some word has none yet", line("r", ["ខ្ញុំ ", 0, 1, "khnhom"], ["ស្រឡាញ់", 1, 2])],
    ["a word's is still Khmer", line("r", ["ខ្ញុំ", 0, 1, "ខ្ញុំ"])],
  ])("shows \"Romanizing…\" while %s", (_name, l) => expect(romanPlaceholder(l)).toBe("Romanizing…"));

  it("shows \"Romanized text\" when every word has one", () => expect(romanPlaceholder(romanized)).toBe("Romanized text"));

  it.each([
    ["the shown text", " khnhom sralanh ", null],
    ["new tokens", "knhom srolanh", ["knhom", "srolanh"]],
    ["an empty text, which clears them", "", ["", ""]],
  ])("commits %s", (_name, typed, romans) => {
    const next = committedRoman(romanized, typed);
    expect(next && next.words.map((w) => w.roman)).toEqual(romans);
  });
});
