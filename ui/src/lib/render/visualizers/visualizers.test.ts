import { describe, expect, it } from "vitest";
import { VISUALIZER_KINDS, type VisualizerKind } from "@/lib/model/enums";
import { type Style, defaultStyle } from "@/lib/model/schema";
import { RecordingContext } from "../scenery/recording-context";
import { sampleFrame, sampleLevels, sampleScene, type SampleFrameOptions } from "../scenery/sample-frame";
import { credit, drawVisualizer } from "./index";

function styleWith(kind: VisualizerKind, over: (s: Style) => void = () => {}): Style {
  const s = defaultStyle();
  s.visualizer.kind = kind;
  over(s);
  return s;
}

function draw(kind: VisualizerKind, W = 1920, H = 1080, o: SampleFrameOptions & { over?: (s: Style) => void } = {}) {
  const ctx = new RecordingContext(W, H);
  const scene = sampleScene(W, H, { ...o, style: styleWith(kind, o.over) });
  drawVisualizer(sampleFrame(ctx.asCtx, scene, o));
  return ctx;
}

const lighter = (ctx: RecordingContext, name: string) =>
  ctx.calls(name).filter((op) => op.state.globalCompositeOperation === "lighter");
const alphaOf = (color: unknown) => Number(/,\s*([-\d.e]+)\)$/.exec(String(color))?.[1]);

describe("visualizer counts", () => {
  it.each([
    ["constellation stars on 1920 × 1080", "constellation", 1920, 1080, (c: RecordingContext) => lighter(c, "fillRect").length, 110],
    ["constellation stars on 1080 × 1080", "constellation", 1080, 1080, (c: RecordingContext) => lighter(c, "fillRect").length, 79],
    ["rain drops on a 1920-wide canvas", "rain", 1920, 1080, (c: RecordingContext) => c.calls("stroke").length, 240],
    ["rain drops on a 1080-wide canvas", "rain", 1080, 1920, (c: RecordingContext) => c.calls("stroke").length, 161],
    ["bars: 128 bars and 128 reflections", "bars", 1920, 1080, (c: RecordingContext) => c.calls("stroke").length, 256],
    ["blocks: 36 × 14 cells", "blocks", 1920, 1080, (c: RecordingContext) => c.calls("fillRect").length, 504],
    ["halo: 180 rays", "halo", 1920, 1080, (c: RecordingContext) => c.calls("moveTo").length, 180],
    ["halo: one stroke per band the rays reach", "halo", 1920, 1080, (c: RecordingContext) => c.calls("stroke").length, 45],
    ["ribbon: 4 × 14 strands", "ribbon", 1920, 1080, (c: RecordingContext) => c.calls("stroke").length, 56],
    ["ribbon: 65 points a strand", "ribbon", 1920, 1080, (c: RecordingContext) => c.calls("lineTo").length + c.calls("moveTo").length, 3640],
    ["wave: three layers", "wave", 1920, 1080, (c: RecordingContext) => lighter(c, "fill").length, 3],
    ["pulse: six rings", "pulse", 1920, 1080, (c: RecordingContext) => c.calls("stroke").length, 6],
  ] as const)("%s", (_name, kind, W, H, count, expected) => {
    expect(count(draw(kind, W, H, { levels: sampleLevels(0.5, 0, 0) }))).toBe(expected);
  });
});

describe("visualizers at rest (all levels 0)", () => {
  const still = { levels: sampleLevels(0) };
  it("bars shows 128 stubs 4u high", () => {
    const ctx = draw("bars", 1920, 1080, still);
    const heights = ctx.calls("lineTo").filter((_, i) => i % 2 === 0).map((op, i) => {
      const from = ctx.calls("moveTo")[2 * i]!;
      return (from.args[1] as number) - (op.args[1] as number);
    });
    expect(heights).toHaveLength(128);
    for (const h of heights) expect(h).toBeCloseTo(4, 6);
  });
  it("blocks shows every cell at opacity 0.06", () => {
    const alphas = draw("blocks", 1920, 1080, still).calls("fillRect").map((op) => alphaOf(op.state.fillStyle));
    expect(new Set(alphas)).toEqual(new Set([0.06]));
  });
  it("dots shows one dot per spoke", () => {
    const ctx = draw("dots", 1920, 1080, still);
    expect([ctx.calls("arc").length, ctx.calls("fill").length]).toEqual([96, 1]);
  });
  it("dots grows m = round(8 p I ε) more dots on each spoke, smaller and fainter outwards", () => {
    const ctx = draw("dots", 1920, 1080, { levels: sampleLevels(0.5) }); // m = 4 everywhere
    expect(ctx.calls("arc")).toHaveLength(96 * 5);
    expect(ctx.calls("fill").map((op) => alphaOf(op.state.fillStyle))).toEqual([0.35, 0.9, 0.8, 0.7, 0.6]);
    const radii = ctx.calls("arc").filter((_, i) => i % 96 === 0).map((op) => op.args[2] as number);
    radii.forEach((r, j) => expect(r).toBeCloseTo(3.2 * (1 - 0.07 * j), 9));
  });
  it("badge without artist and title draws only its four bars", () => {
    const ctx = draw("badge", 1920, 1080, still);
    expect([ctx.calls("fillRect").length, ctx.calls("fillText").length]).toEqual([4, 0]);
  });
});

describe("the ring's intro", () => {
  it.each([
    [0, 0, -0.85 * Math.PI],
    [0.2, 78, -0.85 * Math.PI * 0.8], // 1.5 × 0.2 − 0.5 b / 64 > 0 for bands 0 … 38, two strokes each
    [1, 128, 0],
  ])("at envelope %f draws %i bar strokes, turned by %f", (eps, bars, turn) => {
    const ctx = draw("ring", 1920, 1080, { visualizerEnvelope: eps, levels: sampleLevels(0.5, 0, 0) });
    expect(ctx.calls("stroke").length - 1).toBe(bars); // less the base circle
    const [a, b] = ctx.calls("stroke")[0]!.state.transform;
    expect(Math.atan2(b, a)).toBeCloseTo(turn, 6);
  });
});

describe("text position moves the visualizers", () => {
  const centreY = (ctx: RecordingContext) => {
    const g = ctx.calls("fillRect").find((op) => op.state.fillStyle && typeof op.state.fillStyle === "object");
    const args = (g!.state.fillStyle as { args: number[] }).args;
    return args[1];
  };
  it.each(["orb", "pulse", "halo"] as const)("%s sits at 0.4 H with text at the bottom, 0.6 H at the top", (kind) => {
    const at = (position: "top" | "bottom" | "center") =>
      centreY(draw(kind, 1920, 1080, { over: (s) => void (s.text.position = position) }));
    expect([at("bottom"), at("center"), at("top")]).toEqual([432, 540, 648]);
  });
  it.each([
    ["wave", (c: RecordingContext) => c.calls("lineTo")[0]!.args[1] as number, [540, 864, 540]],
    ["line", (c: RecordingContext) => c.calls("moveTo")[0]!.args[1] as number, [1080 * 0.78, 1080 * 0.83, 1080 * 0.56]],
    ["ribbon", (c: RecordingContext) => c.calls("moveTo")[0]!.args[1] as number, null],
  ] as const)("%s changes its baseline", (kind, read, expected) => {
    const at = (position: "top" | "bottom" | "center") =>
      read(draw(kind, 1920, 1080, { levels: sampleLevels(0), over: (s) => void (s.text.position = position) }));
    const got = [at("top"), at("center"), at("bottom")];
    if (expected) got.forEach((y, i) => expect(y).toBeCloseTo(expected[i]! - (kind === "wave" ? 2 : 0), 6));
    else expect(got[1]).not.toBeCloseTo(got[0]!, 3);
  });
});

describe("bad input", () => {
  const nan = sampleLevels(Number.NaN, Number.NaN, Number.NaN);
  const cases = [
    ["levels all zero", { levels: sampleLevels(0) }],
    ["levels all one", { levels: sampleLevels(1) }],
    ["levels NaN", { levels: nan }],
    ["levels out of range", { levels: sampleLevels(7, -3, 40) }],
    ["time NaN", { t: Number.NaN }],
    ["a 0-second song at time 0", { t: 0, duration: 0, visualizerEnvelope: 0 }],
    ["envelope NaN", { visualizerEnvelope: Number.NaN }],
  ] as const;
  const kinds = VISUALIZER_KINDS.filter((k) => k !== "none");
  it.each(kinds.flatMap((kind) => cases.map(([name, o]) => [kind, name, o] as const)))("%s with %s draws and never throws", (kind, _name, o) => {
    const ctx = draw(kind, 1920, 1080, { ...o, title: "Song", artist: "Artist" });
    expect(ctx.ops.filter((op) => /fill|stroke/.test(op.name)).length).toBeGreaterThan(0);
    expect(ctx.depth).toBe(0);
  });
  it.each([[0, 0], [1, 0], [0, 1080]])("a %i × %i canvas draws nothing and does not throw", (W, H) => {
    for (const kind of kinds) expect(draw(kind, W, H).ops).toHaveLength(0);
  });
  it("\"none\" draws nothing", () => {
    expect(draw("none").ops).toHaveLength(0);
  });
});

describe("stateless and in step with time", () => {
  it.each(VISUALIZER_KINDS.filter((k) => k !== "none"))("%s draws the same calls for the same inputs, whatever came before", (kind) => {
    const o = { t: 42.5, levels: sampleLevels(0.6, 0.4, 0.7, (b) => (b % 7) / 7) };
    const first = draw(kind, 1280, 720, o).ops;
    draw(kind, 1920, 1080, { t: 3, levels: sampleLevels(1) }); // another frame between
    expect(draw(kind, 1280, 720, o).ops).toEqual(first);
  });
});

describe("badge credit", () => {
  it.each([
    ["Artist", "Title", "Artist - Title"],
    ["", "Title", "Title"],
    ["Artist", " ", "Artist"],
    ["", "", ""],
  ])("%j and %j give %j", (artist, title, expected) => {
    expect(credit(artist, title)).toBe(expected);
  });
  it("is drawn bold at round(40u Z) px right of the bars", () => {
    const ctx = draw("badge", 3840, 2160, { title: "ស្រឡាញ់", artist: "Vornaki", levels: sampleLevels(0) });
    const text = ctx.calls("fillText")[0]!;
    expect(text.args.slice(0, 1)).toEqual(["Vornaki - ស្រឡាញ់"]);
    expect(text.state.font).toBe('700 80px "Kantumruy Pro", sans-serif');
    expect(text.args[1]).toBeCloseTo(0.075 * 3840 + 180, 6);
  });
});
