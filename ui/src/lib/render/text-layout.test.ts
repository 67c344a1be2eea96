import { describe, expect, it } from "vitest";
import { KaraokeRenderer } from "./renderer";
import { cueFor, romanToken, visibilityAt, visibilityWindows } from "./text-layout";
import { lines, recordingCanvas, recordingContext, testScene, type WordSpec } from "./test-context";
import type { Scene } from "./frame";

function laidOut(scene: Scene) {
  const ctx = recordingContext(scene.width, scene.height);
  const r = new KaraokeRenderer(ctx, { makeCanvas: recordingCanvas });
  r.set(scene);
  return r;
}

// The fake context measures half the font size per character: 27 px at the
// default lyric size on a 1080p canvas, where the maximum line width is 1632 px.
const word = (chars: number, start: number): WordSpec => ["a".repeat(chars), start, start + 0.5];

describe("line breaking", () => {
  it("keeps a line of up to 1/0.55 of the maximum width on one row, shrunk by fit", () => {
    const r = laidOut(testScene({ lines: lines([word(40, 1), word(40, 2)]) }));
    expect(r.maxLineWidth()).toBe(1632);
    expect(r.rows).toHaveLength(1);
    expect(r.rows[0]!.width).toBe(2160);
    expect(r.rows[0]!.fit).toBeCloseTo(1632 / 2160, 12);
    // 1632 / 0.55 = 2967.3 px: 109 characters (2943 px) stay on one row, 110 (2970 px) do not.
    expect(laidOut(testScene({ lines: lines([word(54, 1), word(55, 2)]) })).rows).toHaveLength(1);
    expect(laidOut(testScene({ lines: lines([word(55, 1), word(55, 2)]) })).rows).toHaveLength(2);
  });

  it("breaks a wider line into ceil(total / maximum) rows without splitting a word", () => {
    const specs = Array.from({ length: 9 }, (_, i) => word(16, i));
    const r = laidOut(testScene({ lines: lines(specs) }));
    expect(r.rows).toHaveLength(Math.ceil((9 * 432) / 1632));
    expect(r.rows.map((row) => row.glyphs.length)).toEqual([3, 3, 3]);
    expect(r.rows.flatMap((row) => row.glyphs.map((g) => g.label))).toEqual(specs.map((s) => s[0]));
    expect(r.rows.map((row) => [row.start, row.end])).toEqual([[0, 2.5], [3, 5.5], [6, 8.5]]);
    expect(r.rows.every((row) => row.fit === 1)).toBe(true);
  });

  it("never joins two lyric lines into one row and trims the row's outer spaces", () => {
    const r = laidOut(testScene({ lines: lines([[" ab ", 1, 2], ["cd ", 2, 3]], [["ef", 4, 5]]) }));
    expect(r.rows.map((row) => row.glyphs.map((g) => g.label))).toEqual([["ab ", "cd"], ["ef"]]);
    expect(r.rows[0]!.glyphs.map((g) => [g.x, g.w])).toEqual([[0, 81], [81, 54]]);
    expect(r.rows[0]!.width).toBe(135);
  });

  it("removes khan signs and drops words made only of them", () => {
    const r = laidOut(testScene({ lines: lines([["ខ្ញុំ។", 1, 2], ["។", 2, 3], ["ទៅ", 3, 4]], [["។", 5, 6], [" ។ ", 6, 7]]) }));
    expect(r.rows).toHaveLength(1);
    expect(r.rows[0]!.glyphs.map((g) => g.label)).toEqual(["ខ្ញុំ", "ទៅ"]);
    expect(r.rows[0]!.end).toBe(4);
  });

  it("narrows the maximum width inside the ring and for a duet", () => {
    const cases: [string, (s: Scene["style"]) => void, number][] = [
      ["plain", () => {}, 1632],
      ["ring in the centre", (s) => (s.visualizer.kind = "ring"), 800],
      ["ring, classic layout", (s) => ((s.visualizer.kind = "ring"), (s.text.layout = "classic")), 1632],
      ["ring, left aligned", (s) => ((s.visualizer.kind = "ring"), (s.text.align = "left")), 1632],
      ["duet", (s) => (s.text.layout = "duet"), 0.66 * 1920],
      ["tiny ring", (s) => ((s.visualizer.kind = "ring"), (s.visualizer.size = 0.1)), 200],
    ];
    for (const [name, edit, m] of cases) expect(laidOut(testScene({ edit })).maxLineWidth(), name).toBeCloseTo(m, 9);
  });
});

describe("cues and visibility windows", () => {
  it.each([
    [1.5, 0],
    [2, 1.7],
    [2.5, 2.2],
    [10, 3],
  ])("a gap of %s s gives a cue of %s s", (gap, cue) => {
    expect(cueFor(gap)).toBeCloseTo(cue, 12);
    const r = laidOut(testScene({ lines: lines([["a", 0, 1]], [["b", 1 + gap, 2 + gap]]) }));
    expect(r.rows[1]!.cue).toBeCloseTo(cue, 12);
  });

  it("gives the first row a cue from the song's start", () => {
    const r = laidOut(testScene({ lines: lines([["a", 12, 13]]) }));
    expect(r.rows[0]!.cue).toBe(3);
  });

  it("joins windows less than 1 s apart and fades over 0.25 s otherwise", () => {
    const apart = (gap: number) =>
      laidOut(testScene({ edit: (s) => (s.effects.countdown = false), lines: lines([["a", 1, 2]], [["b", 3 + gap, 4 + gap]]) })).windows;
    const near = (ws: { start: number; end: number }[]) => ws.map((w) => [w.start, w.end].map((x) => Math.round(x * 1e9) / 1e9));
    expect(near(apart(0.9))).toEqual([[0.5, 5.4]]);
    const split = apart(1.1);
    expect(near(split)).toEqual([[0.5, 2.5], [3.6, 5.6]]);
    expect(visibilityAt(split, 2.5 - 0.125)).toBeCloseTo(0.5, 9);
    expect(visibilityAt(split, 2.5)).toBe(0);
    expect(visibilityAt(split, 3)).toBe(0);
    expect(visibilityAt(split, 3.6 + 0.125)).toBeCloseTo(0.5, 9);
    expect(visibilityAt(split, 4)).toBe(1);
    expect(visibilityAt(apart(0.9), 3)).toBe(1);
  });

  it("leads in by the cue when the countdown is on", () => {
    const rows = [
      { start: 1, end: 2, cue: 0 },
      { start: 10, end: 11, cue: 3 },
    ] as never;
    expect(visibilityWindows(rows, true)).toEqual([{ start: 0.5, end: 2.5 }, { start: 7, end: 11.5 }]);
    expect(visibilityWindows(rows, false)).toEqual([{ start: 0.5, end: 2.5 }, { start: 9.5, end: 11.5 }]);
  });
});

describe("active row", () => {
  const r = laidOut(testScene({ lines: lines([["a", 0, 2]], [["b", 2.5, 4]], [["c", 4.5, 6]]) }));
  it.each([
    [-5, 0],
    [1, 0],
    [2, 1],
    [4.2, 2],
    [6, 2],
    [100, 2],
  ])("at %s s it is row %s", (t, i) => expect(r.activeRow(t)).toBe(i));

  it("is -1 without rows", () => expect(laidOut(testScene()).activeRow(3)).toBe(-1));
});

describe("romanized rows", () => {
  it.each([
    ["  Khnhom  srolanh! ", "none", "Khnhom-srolanh"],
    ["chea NICH", "upper", "CHEA-NICH"],
    ["Chea Nich", "lower", "chea-nich"],
    ["chea nich o'neak", "title", "Chea-Nich-O'neak"],
    ["Chea Nich", "sentence", "chea-nich"],
    ["?!", "none", ""],
  ] as const)("%j cased %s is %j", (roman, casing, token) => expect(romanToken(roman, casing)).toBe(token));

  it("joins Khmer words with hyphens and others with spaces", () => {
    const scene = testScene({
      edit: (s) => {
        s.text.roman = true;
        s.text.romanCase = "sentence";
      },
      lines: lines([["ខ្ញុំ", 1, 2, "khnhom"], ["ស្រឡាញ់", 2, 3, "srolanh"], ["OK", 3, 4, "ok"], ["!", 4, 5, "!"]], [["ទៅ", 6, 7]]),
    });
    const r = laidOut(scene);
    const roman = r.rows[0]!.roman!;
    expect(roman.glyphs.map((g) => g.label)).toEqual(["Khnhom-", "srolanh ", "ok"]);
    expect(roman.glyphs.map((g) => [g.start, g.end])).toEqual([[1, 2], [2, 3], [3, 4]]);
    expect(r.rows[1]!.roman).toBeNull();
    // Measured at the romanized size: 54 × 0.55 px, half of it per character.
    expect(roman.width).toBeCloseTo(17 * 54 * 0.55 * 0.5, 9);
  });
});
