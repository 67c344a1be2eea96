import { afterEach, describe, expect, it, vi } from "vitest";
import type { LyricLine } from "@/lib/model/schema";
import { KaraokeRenderer } from "./renderer";
import type { Scene } from "./frame";
import type { LyricRow } from "./rows";
import { recordingCanvas, recordingContext, testScene } from "./test-context";
import { TextWidths } from "./text-widths";

// 40 lines of 8 words, each word "w<line>x<word>" with a romanized token.
function song(lineCount = 40): LyricLine[] {
  return Array.from({ length: lineCount }, (_, l) => ({
    id: `l${l}`,
    words: Array.from({ length: 8 }, (_, w) => {
      const start = 4 * l + 0.4 * w;
      return { text: `w${l}x${w} `, start, end: start + 0.35, roman: `r${l}${w}` };
    }),
  }));
}

function renderer(scene: Scene) {
  const ctx = recordingContext(scene.width, scene.height);
  const measure = vi.spyOn(ctx, "measureText");
  const r = new KaraokeRenderer(ctx, { makeCanvas: recordingCanvas });
  r.set(scene);
  return { r, ctx, measure };
}

/** What a row shows: its words, their places and times, its fit, cue and romanized row. */
const shape = (rows: readonly LyricRow[]) =>
  rows.map((row) => ({
    glyphs: row.glyphs.map((g) => [g.label, g.x, g.w, g.start, g.end, g.roman]),
    width: row.width, start: row.start, end: row.end, fit: row.fit, cue: row.cue,
    roman: row.roman && { glyphs: row.roman.glyphs.map((g) => [g.label, g.x, g.w, g.start, g.end]), width: row.roman.width, fit: row.roman.fit },
  }));

const freshRows = (scene: Scene) => shape(renderer(scene).r.rows);

const retime = (line: LyricLine, dt: number): LyricLine => ({
  ...line, words: line.words.map((w, i) => (i === 3 ? { ...w, start: w.start + dt, end: w.end + dt } : w)),
});
const retext = (line: LyricLine, text: string): LyricLine => ({
  ...line, words: line.words.map((w, i) => (i === 3 ? { ...w, text } : w)),
});

describe("laying out only what changed", () => {
  const edits: [string, (lines: LyricLine[]) => LyricLine[], number][] = [
    // [name, edit, lines laid out anew]
    ["a word moved in time", (ls) => ls.map((l, i) => (i === 7 ? retime(l, 0.1) : l)), 1],
    ["a word's text changed", (ls) => ls.map((l, i) => (i === 7 ? retext(l, "longer-word ") : l)), 1],
    ["a word's text made wide enough to break its line", (ls) => ls.map((l, i) => (i === 7 ? retext(l, "x".repeat(90)) : l)), 1],
    ["a line removed", (ls) => ls.filter((_, i) => i !== 5), 0],
    ["a line inserted", (ls) => [...ls.slice(0, 5), { id: "new", words: [{ text: "hello", start: 19, end: 19.5 }] }, ...ls.slice(5)], 1],
    ["a line moved after a long gap", (ls) => ls.map((l, i) => (i === 9 ? retime({ ...l, words: l.words.map((w) => ({ ...w, start: w.start + 3, end: w.end + 3 })) }, 0) : l)), 1],
    ["two lines swapped", (ls) => [ls[1]!, ls[0]!, ...ls.slice(2)], 0],
    ["the same line record twice", (ls) => [...ls.slice(0, 4), ls[3]!, ...ls.slice(4)], 1],
    ["every word's text emptied in one line", (ls) => ls.map((l, i) => (i === 2 ? { ...l, words: l.words.map((w) => ({ ...w, text: "។" })) } : l)), 1],
  ];

  it.each(edits)("%s: the rows match a fresh layout, and only the new line records are laid out", (name, edit, anew) => {
    const base = testScene({ lines: song(), edit: (s) => (s.text.roman = true) });
    const { r, measure } = renderer(base);
    const before = new Set(r.rows);
    measure.mockClear();
    const next = { ...base, lines: edit(base.lines) };
    void r.hops;
    r.set(next);
    expect(shape(r.rows)).toEqual(freshRows(next));
    const hops = (x: KaraokeRenderer) => x.hops.map((h) => [x.rows.indexOf(h.row), h.row.glyphs.indexOf(h.g), h.launch, h.dur, h.lift]);
    expect(hops(r)).toEqual(hops(renderer(next).r));
    // New line records (and a record's second appearance) are laid out; every other row is the same object.
    const fresh = next.lines.filter((l, i) => !base.lines.includes(l) || next.lines.indexOf(l) !== i);
    expect(fresh).toHaveLength(anew);
    const freshRowCount = renderer({ ...next, lines: fresh }).r.rows.length;
    expect(r.laidOut).toBe(freshRowCount);
    expect(r.rows.filter((row) => !before.has(row))).toHaveLength(freshRowCount);
    // A moved word measures nothing: the widths of its line's texts are known.
    if (name === "a word moved in time") expect(measure).not.toHaveBeenCalled();
  });

  // Line 7 is sung at 30 s with line 6 above it, idle; line 6 is sung at 26 s.
  const pictured = () => testScene({ lines: song(), edit: (s) => ((s.text.shadow = 4), (s.text.stroke = 2), (s.text.glow = 8), (s.text.roman = true)) });
  /** A frame's drawing calls, with kept pictures named by their size. */
  const frameOf = (r: KaraokeRenderer, ctx: ReturnType<typeof recordingContext>, t: number) => {
    ctx.clear();
    r.draw(t, null);
    return ctx.calls.map((c) => [c.op, c.args.map((a) => (typeof a === "object" && a ? `${(a as { width?: number }).width}x${(a as { height?: number }).height}` : a)), c.alpha, c.fill, c.m]);
  };

  const keeps: [string, (l: LyricLine) => LyricLine, boolean, number][] = [
    // [edit of lines 6 and 7, the idle row's picture kept, words of line 7 keeping their pictures]
    ["a word moved in time", (l) => retime(l, 0.1), true, 8],
    ["a word's text changed", (l) => retext(l, "longer-word "), false, 7],
  ];
  it.each(keeps)("%s: the line keeps the pictures that still fit it, and draws what a fresh renderer draws", (_name, edit, stillKept, wordsKept) => {
    const base = pictured();
    const { r, ctx } = renderer(base);
    frameOf(r, ctx, 26);
    frameOf(r, ctx, 30);
    const gen = r.halo.gen;
    const idle = r.rows[6]!.still;
    const sung = r.rows[7]!;
    expect(idle).toBeTruthy();
    expect(sung.glyphs.every((g) => g.sprites)).toBe(true);
    const next = { ...base, lines: base.lines.map((l, i) => (i === 6 || i === 7 ? edit(l) : l)) };
    r.set(next);
    expect(r.halo.gen).toBe(gen);
    expect(r.laidOut).toBe(2);
    expect(r.rows[6]!.still === idle).toBe(stillKept);
    const now = r.rows[7]!.glyphs;
    expect(now.filter((g, i) => g.sprites === sung.glyphs[i]!.sprites).length).toBe(wordsKept);
    if (wordsKept === 8) expect(r.rows[7]!.roman!.glyphs.every((g, i) => g.sprites === sung.roman!.glyphs[i]!.sprites)).toBe(true);
    const fresh = renderer(next);
    for (const t of [30, 26, 30.5]) expect(frameOf(r, ctx, t)).toEqual(frameOf(fresh.r, fresh.ctx, t));
  });

  it("a line record replaced twice in a row hands its pictures on each time", () => {
    const base = pictured();
    const { r, ctx } = renderer(base);
    frameOf(r, ctx, 30);
    const still = r.rows[6]!.still;
    let lines = base.lines;
    for (let k = 1; k <= 3; k++) {
      lines = lines.map((l, i) => (i === 6 ? retime(l, 0.01 * k) : l));
      r.set({ ...base, lines });
      expect(r.rows[6]!.still).toBe(still);
    }
  });
});

describe("the width table", () => {
  it("measures each text once per font and spacing, and again after clear", () => {
    const ctx = recordingContext();
    const measure = vi.spyOn(ctx, "measureText");
    const widths = new TextWidths();
    const read = (font: string, spacing: number, text: string) => {
      widths.use(ctx, font, spacing);
      return widths.width(text);
    };
    expect([read("10px A", 0, "ab"), read("10px A", 0, "ab"), read("20px A", 0, "ab"), read("10px A", 2, "ab"), read("10px A", 0, "ab")]).toEqual([10, 10, 20, 14, 10]);
    expect(measure).toHaveBeenCalledTimes(3);
    // Another user of the context changed its font in between: a miss sets it again.
    widths.use(ctx, "10px A", 0);
    ctx.font = "40px B";
    expect(widths.width("abc")).toBe(15);
    widths.clear();
    ctx.zeroWidth = true;
    expect(read("10px A", 0, "ab")).toBe(0);
  });

  const cases: [string, (s: Scene["style"]) => void][] = [
    ["the lyric size", (s) => (s.text.size = 60)],
    ["the lyric font", (s) => (s.text.font = "Moul")],
    ["the romanized line's tracking", (s) => (s.text.romanTracking = 0.3)],
    ["the romanized line's case", (s) => (s.text.romanCase = "upper")],
  ];
  it.each(cases)("a change of %s lays every line out with new widths", (_name, edit) => {
    const base = testScene({ lines: song(10), edit: (s) => (s.text.roman = true) });
    const { r } = renderer(base);
    const style = structuredClone(base.style);
    edit(style);
    const next = { ...base, style };
    r.set(next);
    expect(r.laidOut).toBe(r.rows.length);
    expect(shape(r.rows)).toEqual(freshRows(next));
  });
});

describe("faces arriving", () => {
  const fonts = new EventTarget() as EventTarget & { size: number };
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("relayout() measures every word again with the faces loaded now", () => {
    const scene = testScene({ lines: song(4) });
    const { r, ctx } = renderer(scene);
    expect(r.rows[0]!.width).toBeGreaterThan(0);
    ctx.zeroWidth = true; // the same font string now measures differently
    r.set({ ...scene, lines: scene.lines.map((l, i) => (i === 0 ? retime(l, 0.1) : l)) });
    expect(r.rows[0]!.width).toBeGreaterThan(0); // kept widths: the faces have not been reported yet
    r.relayout();
    expect(r.rows.every((row) => row.width === 0)).toBe(true);
    expect(r.laidOut).toBe(r.rows.length);
  });

  it("a face loaded into the font set makes the next scene lay every line out again", () => {
    fonts.size = 3;
    vi.stubGlobal("document", Object.assign(Object.create(document), { fonts }));
    const scene = testScene({ lines: song(4) });
    const { r, ctx } = renderer(scene);
    const gen = r.halo.gen;
    ctx.zeroWidth = true;
    const retimed = { ...scene, lines: scene.lines.map((l, i) => (i === 0 ? retime(l, 0.1) : l)) };
    r.set(retimed);
    expect(r.laidOut).toBe(1);
    fonts.dispatchEvent(new Event("loadingdone"));
    r.set({ ...retimed });
    expect(r.rows.every((row) => row.width === 0)).toBe(true);
    expect(r.halo.gen).toBeGreaterThan(gen);
    fonts.size = 4; // a face added
    ctx.zeroWidth = false;
    r.set({ ...retimed });
    expect(r.rows.every((row) => row.width > 0)).toBe(true);
  });
});
