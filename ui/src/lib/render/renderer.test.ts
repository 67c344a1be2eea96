import { describe, expect, it } from "vitest";
import type { Style } from "@/lib/model/schema";
import { HIGHLIGHTS, LAYOUTS } from "@/lib/model/enums";
import { KaraokeRenderer } from "./renderer";
import { Scenery } from "./scenery";
import type { FrameContext, Scene } from "./frame";
import { envelopesAt, newEnvelopes } from "./envelopes";
import { lines, recordingCanvas, recordingContext, testScene, type WordSpec } from "./test-context";

class RecordingScenery extends Scenery {
  seen: string[] = [];
  frames: FrameContext[] = [];
  override backdrop(f: FrameContext) {
    this.seen.push("backdrop");
    super.backdrop(f);
  }
  override media() {
    this.seen.push("media");
  }
  override ambience() {
    this.seen.push("ambience");
  }
  override particles() {
    this.seen.push("particles");
  }
  override lightning() {
    this.seen.push("lightning");
  }
  override titleCard(f: FrameContext) {
    this.seen.push("titleCard");
    this.frames.push({ ...f });
  }
  override vignette() {
    this.seen.push("vignette");
  }
  override grain() {
    this.seen.push("grain");
  }
  override letterbox() {
    this.seen.push("letterbox");
  }
}

function make(scene: Scene) {
  const ctx = recordingContext(scene.width, scene.height);
  const scenery = new RecordingScenery();
  const r = new KaraokeRenderer(ctx, { makeCanvas: recordingCanvas, scenery });
  r.set(scene);
  return { r, ctx, scenery };
}

describe("time envelopes", () => {
  const at = (t: number, D: number, F: number, L: number, intro = true, rows = true) => ({ ...envelopesAt(newEnvelopes(), t, D, F, L, intro, rows) });

  it("puts everything at full strength from 0 with the intro off", () => {
    for (const t of [0, 0.01, 59.99]) expect(at(t, 60, 10, 50, false)).toMatchObject({ background: 1, visualizer: 1, lyrics: 1 });
  });

  it("fades in and out with the intro on", () => {
    expect(at(0, 60, 10, 50)).toMatchObject({ background: 0, visualizer: 0, lyrics: 0, lyricsIn: 8.4, lyricsOut: 51.2 });
    expect(at(0.6, 60, 10, 50).background).toBeCloseTo(0.875, 12);
    expect(at(60, 60, 10, 50)).toMatchObject({ background: 0, visualizer: 0 });
    expect(at(30, 60, 10, 50)).toMatchObject({ background: 1, visualizer: 1, lyrics: 1 });
    expect(at(51.2 + 1.6, 60, 10, 50).lyrics).toBe(0);
  });

  it.each([3, 5])("does not fade the background or visualizer out in a song of %s s", (D) => {
    expect(at(D, D, 0.5, D - 1)).toMatchObject({ background: 1, visualizer: 1 });
    expect(at(D, 5.01, 0.5, 4).background).toBeLessThan(1);
  });

  it("has no lyrics without rows", () => expect(at(5, 60, 0, 60, false, false).lyrics).toBe(0));
});

describe("frame composition", () => {
  it("draws nothing before set", () => {
    const ctx = recordingContext();
    new KaraokeRenderer(ctx).draw(1, null);
    expect(ctx.calls).toHaveLength(0);
  });

  it("calls the backgrounds and effects in their order, the overlays after the camera", () => {
    const { r, scenery } = make(
      testScene({
        style: undefined,
        title: "T",
        analysis: {} as never,
        edit: (s) => Object.assign(s.effects, { intro: true, ambience: true, particles: true, lightning: true, vignette: true, grain: true, letterbox: true }),
        lines: lines([["a", 8, 9]]),
      }),
    );
    r.draw(3, null);
    expect(scenery.seen).toEqual(["backdrop", "media", "ambience", "particles", "lightning", "titleCard", "vignette", "grain", "letterbox"]);
  });

  it.each([
    [6, "T", "", true],
    [5.75, "", "A", true],
    [5.5, "T", "A", false],
    [8, "", "", false],
  ])("with lyrics from %s s, title %j and artist %j, the title card is shown: %s", (start, title, artist, shown) => {
    const { r, scenery } = make(testScene({ title, artist, edit: (s) => (s.effects.intro = true), lines: lines([["a", start, start + 1]]) }));
    r.draw(2, null);
    expect(scenery.seen.includes("titleCard")).toBe(shown);
    if (shown) expect(scenery.frames[0]!.lyricsIn).toBeCloseTo(start - 1.6, 12);
  });

  it("fills the frame record for the pieces it calls", () => {
    const { r, scenery } = make(testScene({ title: "T", edit: (s) => ((s.effects.intro = true), (s.visualizer.intensity = 2)), lines: lines([["a", 8, 9]]) }));
    r.draw(2.5, { bars: new Float32Array(64), bass: 0.25, kick: 0.5, shake: 1 });
    const f = scenery.frames[0]!;
    expect(f).toMatchObject({ t: 2.5, k: 75, bass: 0.5, kick: 1, shake: 0, width: 1920, height: 1080, u: 1, margin: 144 });
    expect(f.rampAt(0)).toBe("rgba(36, 177, 177, 1)");
  });

  it("zooms with the beat and shakes about the centre", () => {
    const { r, ctx } = make(testScene({ edit: (s) => ((s.effects.pulse = true), (s.effects.shake = true)), lines: lines([["abcd", 1, 2]]) }));
    r.draw(1.5, { bars: new Float32Array(64), bass: 1, kick: 1, shake: 0 });
    const m = ctx.ops("fillText")[0]!.m;
    const zoom = 1.01 + 0.035 + 0.02 + 0.01;
    expect(m[0]).toBeCloseTo(zoom, 12);
    // The row's centre (960, 540) stays in place when there is no shake.
    expect(m[4] + m[0] * 54).toBeCloseTo(960, 9);
    expect(m[5]).toBeCloseTo(540, 9);
  });

  it("lets the lyrics rise into place and leave upwards", () => {
    const { r, ctx } = make(testScene({ edit: (s) => (s.effects.intro = true), duration: 30, lines: lines([["abcd", 10, 12]]) }));
    r.draw(8.4 + 0.8, null); // half-way into the 1.6 s fade: E = 0.875
    expect(ctx.ops("fillText")[0]!.m[5]).toBeCloseTo(540 + 0.125 * 170, 9);
    ctx.clear();
    r.draw(13.2 + 0.8, null); // half-way out: E = 0.125
    expect(ctx.ops("fillText")[0]!.m[5]).toBeCloseTo(540 - 0.875 * 170, 9);
  });

  it("hides lyrics outside their windows when only shown while singing", () => {
    const { r, ctx } = make(testScene({ edit: (s) => (s.text.onlyWhileSinging = true), lines: lines([["abcd", 5, 6]]) }));
    r.draw(1, null);
    expect(ctx.ops("fillText")).toHaveLength(0);
    r.draw(5.5, null);
    expect(ctx.ops("fillText").length).toBeGreaterThan(0);
  });

  it("draws the same calls for the same frame, in a fresh renderer too", () => {
    const scene = testScene({ style: undefined, title: "T", edit: (s) => ((s.effects.ball = true), (s.text.glow = 8)), lines: lines([["ab", 5, 6], ["cd", 6, 7]], [["ef", 9, 10]]) });
    const a = make(scene);
    const b = make(scene);
    const levels = { bars: new Float32Array(64), bass: 0.3, kick: 0.2, shake: 0.4 };
    a.r.draw(6.5, levels);
    a.ctx.clear();
    a.r.draw(6.5, levels);
    b.r.draw(6.5, levels);
    const strip = (calls: typeof a.ctx.calls) => JSON.stringify(calls.map((c) => ({ ...c, args: c.args.map((x) => (typeof x === "object" ? "obj" : x)), fill: typeof c.fill === "object" ? "grad" : c.fill })));
    expect(strip(a.ctx.calls)).toBe(strip(b.ctx.calls));
  });

  it("keeps its layout when an unrelated scene field changes, and redoes it for a new lines list", () => {
    const scene = testScene({ lines: lines([["ab", 1, 2]]) });
    const { r } = make(scene);
    const rows = r.rows;
    r.set({ ...scene, title: "New" });
    expect(r.rows).toBe(rows);
    r.set({ ...scene, lines: [...scene.lines] });
    expect(r.rows).not.toBe(rows);
    const style = structuredClone(scene.style);
    style.text.size = 80;
    r.set({ ...scene, style });
    expect(r.rows[0]!.width).toBe(2 * 40);
  });
});

describe("layouts", () => {
  // Row i is one word sung from 1 + 2.2 i for 2 s.
  const rowsOf = (n: number, gap = 0.2): WordSpec[][] => Array.from({ length: n }, (_, i) => [[`w${i}`, 1 + (2 + gap) * i, 3 + (2 + gap) * i]]);
  const drawn = (r: KaraokeRenderer) => r.placed.slice(0, r.placedCount).map((p) => ({ row: r.rows.indexOf(p.row!), y: p.m.f, alpha: p.alpha, scale: p.m.a }));

  it("scroll draws at most 11 rows around the active one and fades rows near the edges", () => {
    const { r } = make(testScene({ lines: lines(...rowsOf(20)) }));
    r.draw(1 + 2.2 * 10 + 1, null);
    const rows = drawn(r);
    expect(rows.map((d) => d.row)).toEqual([5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15].filter((i) => rows.some((d) => d.row === i)));
    expect(rows.length).toBeLessThanOrEqual(11);
    const active = rows.find((d) => d.row === 10)!;
    expect(active.y).toBeCloseTo(540, 9);
    expect(active.alpha).toBe(1);
    for (const d of rows) {
      const edge = Math.min(d.y, 1080 - d.y) / (0.12 * 1080);
      if (edge < 1) expect(d.alpha).toBeCloseTo(Math.max(0.14, 1 - 0.3 * Math.abs(d.row - 10)) * Math.max(0, edge), 9);
    }
  });

  it("classic: the waiting row shows in the other slot, the finished row until the switch time", () => {
    const { r } = make(testScene({ edit: (s) => (s.text.layout = "classic"), lines: lines(...rowsOf(6)) }));
    const S = 54 * 1.8;
    r.draw(5.4 + 1, null);
    expect(drawn(r).map((d) => [d.row, Math.round(d.y * 1000) / 1000])).toEqual([[2, 540 - S / 2], [3, 540 + S / 2]].map(([a, b]) => [a, Math.round(b! * 1000) / 1000]));
    r.draw(5.4 + 0.2, null);
    expect(drawn(r).map((d) => d.row)).toEqual([2, 1]);
    // The next row drops into place from 12u lower over 0.3 s after the switch.
    r.draw(5.4 + 0.3 + 0.15, null);
    const next = drawn(r)[1]!;
    expect(next.row).toBe(3);
    expect(next.alpha).toBeCloseTo(0.875, 9);
    expect(next.y).toBeCloseTo(540 + S / 2 + 0.125 * 12, 9);
  });

  it("duet puts even rows at the left and odd rows at the right", () => {
    const { r } = make(testScene({ edit: (s) => (s.text.layout = "duet"), lines: lines(...rowsOf(4)) }));
    r.draw(1 + 2.2 + 1, null);
    const placed = r.placed.slice(0, r.placedCount);
    expect(placed.map((p) => [r.rows.indexOf(p.row!), p.anchor])).toEqual([[1, 1], [2, 0]]);
    expect(placed[1]!.m.e).toBeCloseTo(144, 9);
  });

  it("single shows the next row small and dim below, risen to full size 0.45 s after the row ends", () => {
    const { r } = make(testScene({ edit: (s) => (s.text.layout = "single"), lines: lines(...rowsOf(3, 1)) }));
    r.draw(2, null);
    expect(drawn(r).map((d) => [d.row, d.scale, d.alpha])).toEqual([[0, 1, 1], [1, 0.72, 0.55]]);
    r.draw(3 + 0.45, null);
    const now = drawn(r);
    expect(now[0]).toMatchObject({ row: 1, scale: 1, alpha: 1, y: 540 });
  });

  it("word: before the first word starts it is shown idle at 0.35 and 86% size", () => {
    const { r, ctx } = make(testScene({ edit: (s) => (s.text.layout = "word"), lines: lines([["abcd ", 2, 3], ["ef", 3, 4]]) }));
    r.draw(1.5, null);
    const big = ctx.ops("fillText")[0]!;
    expect(big.args[0]).toBe("abcd");
    expect(big.alpha).toBeCloseTo(0.35, 12);
    expect(big.m[0]).toBeCloseTo(0.86, 12);
    expect(big.font).toContain(`${2.1 * 54}px`);
    expect(big.args[3]).toBe(1920 - 2 * 144);
    expect(drawn(r)[0]).toMatchObject({ row: 0, scale: 0.5 });
  });

  it.each([
    [1.5, 0.5, false],
    [2, 2.5, true],
    [2, 3 - 1.7, true],
    [2, 3 - 1.7 - 0.01, false],
    [10, 9, true],
    [10, 11, false],
  ])("countdown: after a gap of %s s, %s s in, the bar shows: %s", (gap, t, shows) => {
    const { r, ctx } = make(testScene({ edit: (s) => (s.effects.countdown = true), lines: lines([["a", 0, 1]], [["b", 1 + gap, 2 + gap]]) }));
    r.draw(t, null);
    expect(ctx.ops("roundRect").length).toBe(shows ? 2 : 0);
  });

  it("fills the countdown bar as the row approaches", () => {
    const { r, ctx } = make(testScene({ edit: (s) => (s.effects.countdown = true), lines: lines([["a", 0, 1]], [["b", 11, 12]]) }));
    const width = (t: number) => (ctx.clear(), r.draw(t, null), ctx.ops("roundRect")[1]!.args[2] as number);
    expect(width(8.0001)).toBeCloseTo(8, 2);
    expect(width(9.5)).toBeCloseTo(42, 9);
    expect(width(10.99999)).toBeCloseTo(84, 2);
    expect(ctx.ops("roundRect")[0]!.args[2]).toBe(84);
  });

  it("spaces rows further apart for romanized lines and the ball", () => {
    const step = (edit: (s: Style) => void) => make(testScene({ edit, lines: lines([["a", 1, 2, "a"]]) })).r.lineStep();
    expect(step(() => {})).toBeCloseTo(97.2, 9);
    expect(step((s) => (s.text.roman = true))).toBeCloseTo(97.2 + 54 * (0.35 + 1.1 * 0.55), 9);
    expect(step((s) => (s.effects.ball = true))).toBeCloseTo(97.2 + 54 * (1.86 + 0.75 - 1.8), 9);
  });
});

describe("bad input draws what it can", () => {
  const long = "ក".repeat(2000);
  const cases: [string, Partial<Scene>, (ctx: ReturnType<typeof recordingContext>) => void][] = [
    ["empty lyrics", { lines: [] }, () => {}],
    ["a line of only khan signs", { lines: lines([["។", 1, 2], ["។។", 2, 3]]) }, () => {}],
    ["a 2,000-character line", { lines: lines([[long, 1, 5]]) }, () => {}],
    ["words with zero or negative duration", { lines: lines([["ab", 2, 2], ["cd", 3, 1], ["ef", 4, 5]]) }, () => {}],
    ["overlapping words and rows", { lines: lines([["ab", 1, 6], ["cd", 2, 3]], [["ef", 2.5, 4]]) }, () => {}],
    ["a word with NaN times", { lines: [{ id: "x", words: [{ text: "ab", start: Number.NaN, end: Number.NaN }] }] }, () => {}],
    ["a font that never loads", { lines: lines([["ab", 1, 2], ["cd", 2, 3]]) }, (ctx) => (ctx.zeroWidth = true)],
    ["a 16 × 16 canvas", { width: 16, height: 16, lines: lines([["ab", 1, 2]]) }, () => {}],
    ["a 7680 × 4320 canvas", { width: 7680, height: 4320, lines: lines([["ab", 1, 2]]) }, () => {}],
    ["a 0 × 0 canvas", { width: 0, height: 0, lines: lines([["ab", 1, 2]]) }, () => {}],
  ];

  it.each(cases)("%s", (_name, over, prepare) => {
    for (const layout of LAYOUTS) {
      for (const highlight of HIGHLIGHTS) {
        const scene = testScene({
          style: undefined,
          title: "T",
          ...over,
          edit: (s) => {
            s.text.layout = layout;
            s.text.highlight = highlight;
            s.text.roman = true;
            s.effects.ball = true;
            s.text.glow = 10;
            s.text.shadow = 4;
          },
        });
        const ctx = recordingContext(scene.width, scene.height);
        prepare(ctx);
        const r = new KaraokeRenderer(ctx, { makeCanvas: recordingCanvas });
        r.set(scene);
        for (const t of [-1, 0, 1, 1.5, 2, 2.5, 3, 4.5, 7, 100, Number.NaN]) r.draw(t, null);
        expect(ctx.depth).toBe(0);
        expect(ctx.ops("fillRect").length).toBeGreaterThan(0);
        expect(ctx.texts().some((s) => s.includes("។"))).toBe(false);
        for (const row of r.rows) expect(Number.isFinite(row.fit)).toBe(true);
      }
    }
  });
});
