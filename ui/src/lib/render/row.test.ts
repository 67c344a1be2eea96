import { describe, expect, it } from "vitest";
import type { Style } from "@/lib/model/schema";
import { KaraokeRenderer } from "./renderer";
import { lines, recordingCanvas, recordingContext, testScene, type WordSpec } from "./test-context";

// One row of two words, "abcd" (0 to 108 px) sung 1–2 s and "efgh" (108 to 216 px) sung 2–3 s.
function setup(edit: (s: Style) => void = () => {}, words: WordSpec[] = [["abcd", 1, 2], ["efgh", 2, 3]]) {
  const ctx = recordingContext();
  const r = new KaraokeRenderer(ctx, { makeCanvas: recordingCanvas });
  r.set(testScene({ edit: (s) => ((s.text.gradient = false), (s.text.sung = "#ff0000"), edit(s)), lines: lines(words) }));
  const row = r.rows[0]!;
  const draw = (t: number, active = true, reveal = false, alpha = 1, scale = 1) => {
    ctx.clear();
    r.placedCount = 0;
    r.drawRow(row, 500, alpha, scale, t, active, r.sungFill(t), undefined, reveal);
    return ctx;
  };
  return { r, ctx, row, draw };
}

const IDLE = "rgba(255, 255, 255, 0.4)";
const SUNG = "#ff0000";
const filled = (ctx: ReturnType<typeof recordingContext>) =>
  ctx.ops("fillText").map((c) => [c.args[0], c.fill, Math.round(c.alpha * 1000) / 1000]);

describe("idle and sung passes", () => {
  it("draws an inactive row idle at 0.55 of the idle opacity, with stroke and shadow, nothing sung, from a picture made once", () => {
    const { ctx, draw } = setup((s) => {
      s.text.highlight = "underline";
      s.text.stroke = 2;
      s.text.shadow = 10;
    });
    draw(2.5, false, false, 0.5);
    const pictures = ctx.ops("drawImage");
    expect(pictures).toHaveLength(1);
    expect(pictures[0]!.alpha).toBe(0.5);
    expect(ctx.ops("fillText")).toHaveLength(0);
    const layer = (pictures[0]!.args[0] as OffscreenCanvas).getContext("2d") as unknown as ReturnType<typeof recordingContext>;
    const dim = `rgba(255, 255, 255, ${0.55 * 0.4})`;
    expect(filled(layer)).toEqual([["abcd", dim, 1], ["efgh", dim, 1]]);
    // Each word's outline, then its soft shadow at the idle text's opacity, come from kept pictures.
    const images = layer.ops("drawImage");
    expect(images.map((c) => Math.round(c.alpha * 1000) / 1000)).toEqual([1, 1, 0.22, 0.22]);
    const strokes = images.slice(0, 2).map((c) => (c.args[0] as OffscreenCanvas).getContext("2d") as unknown as ReturnType<typeof recordingContext>);
    expect(strokes.map((c) => c.ops("strokeText").map((s) => [s.args[0], s.lineWidth, s.stroke]))).toEqual([
      [["abcd", 4, "#000000"]],
      [["efgh", 4, "#000000"]],
    ]);
    expect(layer.ops("strokeText")).toHaveLength(0);
    expect(layer.ops("fillRect")).toHaveLength(0);
    expect(layer.ops("roundRect")).toHaveLength(0);
    expect(layer.calls.every((c) => c.shadowBlur === 0)).toBe(true);
    // The picture covers the row at its size: the glyphs land where they would be drawn directly.
    const second = layer.ops("fillText")[1]!;
    expect((pictures[0]!.args[1] as number) + second.m[4] + second.m[0] * (second.args[1] as number)).toBeCloseTo(108, 9);
    draw(2.9, false);
    expect(ctx.ops("drawImage")[0]!.args[0]).toBe(pictures[0]!.args[0]);
  });

  it("draws nothing and places nothing when the opacity after visibility is 0.001 or less", () => {
    const { r, ctx, draw } = setup();
    r.vis = 0.001;
    draw(1.5);
    expect(ctx.calls).toHaveLength(0);
    expect(r.placedCount).toBe(0);
    r.vis = 1;
    draw(1.5);
    expect(r.placedCount).toBe(1);
  });
});

describe("wipe", () => {
  it("fills the left half of a word at its middle, as a clip over the whole word", () => {
    const { ctx, draw } = setup();
    draw(1.5);
    expect(filled(ctx)).toEqual([["abcd", IDLE, 1], ["efgh", IDLE, 1], ["abcd", SUNG, 1]]);
    const sung = ctx.ops("fillText")[2]!;
    expect(sung.clips).toBe(1);
    const rect = ctx.ops("rect")[0]!.args as number[];
    expect(rect[0]! + rect[2]!).toBeCloseTo(54, 9);
    expect(rect[1]).toBeCloseTo(-1.5 * 54, 9);
  });

  it("sings a finished word in full, without a clip, and not idle", () => {
    const { ctx, draw } = setup();
    draw(2.4);
    expect(filled(ctx).map((f) => f.slice(0, 2))).toEqual([["efgh", IDLE], ["abcd", SUNG], ["efgh", SUNG]]);
    expect(ctx.ops("fillText")[1]!.clips).toBe(0);
  });

  it("sings a word of zero or negative duration in full from its start", () => {
    for (const end of [1, 0.5]) {
      const { ctx, draw } = setup(() => {}, [["abcd", 1, end], ["efgh", 2, 3]]);
      draw(1);
      expect(filled(ctx).map((f) => f.slice(0, 2))).toEqual([["efgh", IDLE], ["abcd", SUNG]]);
    }
  });
});

describe("glow", () => {
  it("draws each sung word's glow from a picture made once, never with the context's blur", () => {
    let made = 0;
    const ctx = recordingContext();
    const r = new KaraokeRenderer(ctx, { makeCanvas: (w, h) => (made++, recordingCanvas(w, h)) });
    r.set(testScene({ edit: (s) => (s.text.glow = 20), lines: lines([["abcd", 1, 2], ["efgh", 2, 3]]) }));
    r.draw(2.5, null);
    const first = made;
    expect(first).toBeGreaterThan(0);
    for (let t = 2.5; t < 2.9; t += 0.05) r.draw(t, null);
    expect(made).toBe(first);
    const images = ctx.ops("drawImage");
    expect(images.length).toBeGreaterThan(0);
    expect(ctx.calls.every((c) => c.shadowBlur === 0)).toBe(true);
    // The picture holds the blur asked for; a blur this wide is kept at half resolution.
    const sprite = (images[0]!.args[0] as OffscreenCanvas).getContext("2d") as unknown as ReturnType<typeof recordingContext>;
    const text = sprite.ops("fillText")[0]!;
    expect([text.shadowBlur, text.m[0]]).toEqual([10, 0.5]);
    expect(sprite.shadowColor).toBe(r.rampAt(0.5, 0.9));
  });
});

describe("fade, underline, pop, box", () => {
  it("fades the sung text in over 0.18 s", () => {
    const { ctx, draw } = setup((s) => (s.text.highlight = "fade"));
    draw(1.09);
    expect(filled(ctx)).toEqual([["abcd", IDLE, 1], ["efgh", IDLE, 1], ["abcd", SUNG, 0.5]]);
    draw(1.18);
    expect(filled(ctx)).toEqual([["efgh", IDLE, 1], ["abcd", SUNG, 1]]);
  });

  it("underlines: sung from 0.12 s, a bar growing with the word", () => {
    const { ctx, draw } = setup((s) => (s.text.highlight = "underline"));
    draw(1.06);
    expect(filled(ctx)).toEqual([["abcd", IDLE, 1], ["efgh", IDLE, 1], ["abcd", SUNG, 0.5]]);
    draw(1.5);
    expect(filled(ctx)).toEqual([["efgh", IDLE, 1], ["abcd", SUNG, 1]]);
    const bars = ctx.ops("fillRect").map((c) => c.args as number[]);
    expect(bars).toHaveLength(1);
    expect(bars[0]![0]).toBe(0);
    expect(bars[0]![1]).toBeCloseTo(0.62 * 54, 9);
    expect(bars[0]![2]).toBeCloseTo(54, 9);
    expect(bars[0]![3]).toBeCloseTo(Math.max(2, 0.06 * 54), 9);
    expect(ctx.ops("fillRect")[0]!.fill).toBe(SUNG);
  });

  it("pops a word 12% larger and 0.07 of the lyric size higher, back at rest 0.2 s after it ends", () => {
    const { ctx, draw } = setup((s) => (s.text.highlight = "pop"));
    // At the very start the word is already sung (and so not idle): it must still be drawn.
    draw(1);
    expect(filled(ctx).map((f) => f.slice(0, 2))).toEqual([["efgh", IDLE], ["abcd", SUNG]]);
    draw(1.15);
    const sung = ctx.ops("fillText").find((c) => c.fill === SUNG)!;
    expect(sung.m[0]).toBeCloseTo(1.12, 9);
    expect(sung.m[5]).toBeCloseTo(500 - 0.07 * 54, 9);
    // Scaled about the word's centre (54 px).
    expect(sung.m[4] + sung.m[0] * 54).toBeCloseTo(ctx.ops("fillText")[0]!.m[4] + 54, 6);
    draw(2.2);
    const settled = ctx.ops("fillText").find((c) => c.args[0] === "abcd")!;
    expect(settled.m[0]).toBeCloseTo(1, 9);
    expect(settled.m[5]).toBeCloseTo(500, 9);
  });

  it.each([
    [true, "#ffffff", "#0b0b0c"],
    [false, "#f0f0f0", "#0b0b0c"],
    [false, "#203040", "#ffffff"],
  ])("box (gradient %s, sung %s) writes the word in %s, only while it is sung", (gradient, sung, textColor) => {
    const { r, ctx, draw } = setup((s) => {
      s.text.highlight = "box";
      s.text.gradient = gradient;
      s.text.sung = sung;
    });
    draw(1.06);
    const box = ctx.ops("fill").at(-1)!;
    expect(box.fill).toBe(gradient ? "#FFE2AF" : sung);
    const rr = ctx.ops("roundRect")[0]!.args as number[];
    expect(rr[0]).toBeCloseTo(-0.16 * 54, 9);
    expect(rr[2]).toBeCloseTo((108 + 0.32 * 54) * 0.875, 6);
    expect(ctx.ops("fillText").at(-1)!.fill).toBe(textColor);
    draw(2.5);
    expect(ctx.ops("roundRect")).toHaveLength(1); // only the second word's box
    expect(ctx.ops("fillText").find((c) => c.args[0] === "abcd")!.fill).toBe(r.sungFill(2.5));
  });
});

describe("reveal, placement, plate and romanized line", () => {
  it("reveals each word from 0.15 s before its start, rising into place, with nothing idle", () => {
    const { r, ctx, draw } = setup();
    draw(0.84, true, true);
    expect(ctx.ops("fillText")).toHaveLength(0);
    draw(1.15, true, true);
    expect(filled(ctx)).toEqual([["abcd", SUNG, 1]]);
    expect(ctx.ops("fillText")[0]!.m[5]).toBeCloseTo(500, 9);
    draw(1, true, true);
    const half = ctx.ops("fillText")[0]!;
    expect(half.alpha).toBeCloseTo(0.875, 9);
    expect(half.m[5]).toBeCloseTo(500 + 0.125 * 0.35 * 54, 9);
    expect(r.placedCount).toBe(0);
  });

  it("draws a row with fit 0.5 and scale 0.72 at 0.36 of its size, keeping a left edge at the margin", () => {
    const { r, ctx, draw } = setup((s) => (s.text.align = "left"), [["a".repeat(60), 1, 2], ["b".repeat(61), 2, 3]]);
    r.rows[0]!.fit = 0.5;
    draw(1.5, true, false, 1, 0.72);
    const first = ctx.ops("fillText")[0]!;
    expect(first.m[0]).toBeCloseTo(0.36, 12);
    expect(first.m[4]).toBeCloseTo(r.margin(), 9);
    expect(r.placed[0]!.anchor).toBe(0);
  });

  it.each([
    ["center", (1920 - 216) / 2 + 108, 0.5],
    ["right", 1920 - 144, 1],
  ] as const)("aligned %s, it is anchored at its %s point", (align, anchorX, anchor) => {
    const { r, ctx, draw } = setup((s) => (s.text.align = align));
    draw(1.5, true, false, 1, 0.5);
    const m = ctx.ops("fillText")[0]!.m;
    expect(m[4] + m[0] * (anchor * 216)).toBeCloseTo(anchorX, 9);
    expect(r.placed[0]!.anchor).toBe(anchor);
  });

  it("grows the plate down over the romanized line and draws that line in step", () => {
    const { ctx, draw } = setup(
      (s) => {
        s.text.plate = 0.5;
        s.text.roman = true;
      },
      [["abcd", 1, 2, "ab"], ["efgh", 2, 3, "cd"]],
    );
    draw(1.5);
    const plate = ctx.ops("roundRect")[0]!.args as number[];
    expect(plate[3]).toBeCloseTo(1.9 * 54 + 54 * (0.3 + 1.2 * 0.55), 9);
    expect(ctx.ops("fill")[0]!.fill).toBe("rgba(0, 0, 0, 0.5)");
    expect(filled(ctx).map((f) => f.slice(0, 2))).toEqual([
      ["abcd", IDLE], ["efgh", IDLE], ["abcd", SUNG], ["ab ", IDLE], ["cd", IDLE], ["ab ", SUNG],
    ]);
    const roman = ctx.ops("fillText")[3]!;
    expect(roman.font).toContain(`${54 * 0.55}px`);
    expect(roman.m[5]).toBeCloseTo(500 + 0.78 * 54 + 0.6 * 54 * 0.55, 9);
  });
});
