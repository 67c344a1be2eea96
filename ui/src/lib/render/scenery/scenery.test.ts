import { describe, expect, it } from "vitest";
import type { AudioAnalysis } from "@/lib/audio/analysis-types";
import { type Style, defaultStyle } from "@/lib/model/schema";
import type { Scene } from "../frame";
import { Scenery, coverPlacement, grainLevels, grainShift, letterboxBar, particleCount } from "./index";
import { FakeGradient, RecordingContext, recordingSurfaces } from "./recording-context";
import { type SampleFrameOptions, sampleFrame, sampleLevels, sampleScene } from "./sample-frame";
import { titleCardOpacity } from "./title-card";

function styled(over: (s: Style) => void): Style {
  const s = defaultStyle();
  over(s);
  return s;
}

function analysisWith(strikes: number[]): AudioAnalysis {
  const empty = new Float32Array(0);
  return { duration: 10, frames: 0, bars: empty, bass: empty, kick: empty, shake: empty, strikes: new Float32Array(strikes), peaks: empty, pcm16k: empty };
}

function setup(W: number, H: number, o: SampleFrameOptions = {}) {
  const surfaces = recordingSurfaces();
  const scenery = new Scenery(surfaces.make);
  const scene = sampleScene(W, H, o);
  scenery.set(scene, null);
  const ctx = new RecordingContext(W, H);
  const frame = (more: SampleFrameOptions = {}) => sampleFrame(ctx.asCtx, scene, { ...o, ...more });
  return { scenery, scene, ctx, frame, surfaces };
}

const image = (width: number, height: number) => ({ width, height }) as unknown as CanvasImageSource;
const coreStrokes = (ctx: RecordingContext) =>
  ctx.calls("stroke").filter((op) => String(op.state.strokeStyle).startsWith("rgba(255, 245, 220"));

describe("particles", () => {
  it.each([[1920, 1080, 391], [3840, 2160, 400], [1080, 1080, 220], [0, 0, 0]])("on %i × %i there are %i", (W, H, n) => {
    expect(particleCount(W, H)).toBe(n);
    const { scenery } = setup(W, H);
    expect(scenery.particleList).toHaveLength(n);
  });
  it("are drawn one circle each, pushed out by a kick, and the set is kept between frames", () => {
    const { scenery, ctx, frame } = setup(1920, 1080);
    const set = scenery.particleList;
    scenery.particles(frame({ levels: sampleLevels(0, 0, 0) }));
    const still = ctx.calls("arc").map((op) => op.args as number[]);
    ctx.clear();
    scenery.particles(frame({ levels: sampleLevels(0, 0, 1) }));
    const kicked = ctx.calls("arc").map((op) => op.args as number[]);
    expect(still).toHaveLength(391);
    const d = (a: number[]) => Math.hypot(a[0]! - 960, a[1]! - 540);
    for (let i = 0; i < 391; i++) {
      expect(d(kicked[i]!)).toBeCloseTo(d(still[i]!) + 70, 6);
      expect(kicked[i]![2]).toBeCloseTo(still[i]![2]! * 2.2, 9);
    }
    scenery.set(sampleScene(1920, 1080, { title: "other" }), null);
    expect(scenery.particleList).toBe(set);
  });
});

describe("lightning", () => {
  it.each([
    ["just before the strike", [1], 0.999, []],
    ["at the strike", [1], 1, [1]],
    ["halfway", [1], 1.11, [0.5]],
    ["at 0.22 s", [1], 1.22, [0]],
    ["after 0.22 s", [1], 1.2201, []],
    ["two strikes 0.1 s apart, in their overlap", [1, 1.1], 1.15, [1 - 0.15 / 0.22, 1 - 0.05 / 0.22]],
    ["two strikes, after the first has faded", [1, 1.1], 1.25, [1 - 0.15 / 0.22]],
  ])("%s", (_name, strikes, t, strengths) => {
    const { scenery, ctx, frame } = setup(1920, 1080, { analysis: analysisWith(strikes), style: styled((s) => void (s.effects.lightning = true)) });
    scenery.lightning(frame({ t }));
    const seen = [...new Set(coreStrokes(ctx).map((op) => Number(/, ([-\d.e]+)\)$/.exec(String(op.state.strokeStyle))![1]) / 0.85))];
    expect(seen).toHaveLength(strengths.length);
    seen.forEach((s, i) => expect(s).toBeCloseTo(strengths[i]!, 6));
  });
  it("draws the same bolts of 64 segments in every frame of one flash", () => {
    const { scenery, ctx, frame } = setup(1920, 1080, { analysis: analysisWith([2]), style: styled((s) => void (s.effects.lightning = true)) });
    const path = (t: number) => {
      ctx.clear();
      scenery.lightning(frame({ t }));
      return ctx.ops.filter((op) => op.name === "moveTo" || op.name === "lineTo").map((op) => op.args);
    };
    const a = path(2.01);
    expect(a.length % 65).toBe(0);
    expect(a.length).toBeGreaterThan(0);
    expect(path(2.2)).toEqual(a);
    expect(ctx.calls("stroke").every((op) => op.state.globalCompositeOperation === "lighter")).toBe(true);
  });
  it.each([["no analysis", null], ["no strikes", analysisWith([])]])("%s draws nothing", (_n, analysis) => {
    const { scenery, ctx, frame } = setup(1920, 1080, { analysis, style: styled((s) => void (s.effects.lightning = true)) });
    scenery.lightning(frame({ t: 1 }));
    expect(ctx.ops).toHaveLength(0);
  });
});

describe("letterbox", () => {
  it.each([[1920, 1080, 138.3], [1080, 1920, 134.4], [1080, 1080, 75.6], [3000, 1000, 0]])("%i × %i gives bars of %f px", (W, H, bar) => {
    expect(letterboxBar(W, H)).toBeCloseTo(bar, 1);
    const { scenery, ctx, frame } = setup(W, H, { style: styled((s) => void (s.effects.letterbox = true)) });
    scenery.letterbox(frame());
    const rects = ctx.calls("fillRect").map((op) => op.args as number[]);
    if (bar === 0) expect(rects).toHaveLength(0);
    else expect(rects.map((r) => [r[1]! + r[3]! / 2 < H / 2 ? "top" : "bottom", r[3]!.toFixed(1)])).toEqual([["top", bar.toFixed(1)], ["bottom", bar.toFixed(1)]]);
  });
});

describe("backdrop", () => {
  it.each([
    ["equal colours, radial off", "#102030", "#102030", false, "flat"],
    ["equal colours, radial on", "#102030", "#102030", true, "flat"],
    ["equal in another case", "#aabbcc", "#AABBCC", true, "flat"],
    ["radial", "#102030", "#000000", true, "radial"],
    ["linear", "#102030", "#000000", false, "linear"],
  ])("%s", (_name, color, color2, radial, kind) => {
    const style = styled((s) => Object.assign(s.background, { color, color2, radial }));
    const { scenery, ctx, frame, surfaces } = setup(1920, 1080, { style });
    scenery.backdrop(frame());
    if (kind === "flat") {
      expect(ctx.calls("fillRect").map((op) => op.state.fillStyle)).toEqual(["rgba(16, 32, 48, 1)"].map((c) => (color === "#aabbcc" ? "rgba(170, 187, 204, 1)" : c)));
      expect(surfaces.made).toHaveLength(0);
      return;
    }
    expect(ctx.calls("drawImage")).toHaveLength(1);
    const painted = (surfaces.made[0]!.ctx as unknown as RecordingContext).calls("fillRect")[0]!.state.fillStyle as FakeGradient;
    expect(painted.kind).toBe(kind);
    expect(painted.args).toEqual(kind === "radial" ? [960, 0.42 * 1080, 0, 960, 0.42 * 1080, 0.6 * Math.hypot(1920, 1080)] : [0, 0, 576, 1080]);
    expect(painted.stops).toEqual([[0, "rgba(16, 32, 48, 1)"], [1, "rgba(0, 0, 0, 1)"]]);
  });
});

describe("cover image", () => {
  it.each([
    ["a wide image, no blur", 4000, 1000, 1920, 1080, 1, { x: -1200, y: 0, w: 4320, h: 1080 }],
    ["a tall image, no blur", 1000, 2000, 1920, 1080, 1, { x: 0, y: -1380, w: 1920, h: 3840 }],
    ["the frame's own shape, blurred", 960, 540, 1920, 1080, 1.2, { x: -192, y: -108, w: 2304, h: 1296 }],
  ])("%s", (_n, iw, ih, W, H, grow, expected) => {
    const at = coverPlacement(iw, ih, W, H, grow);
    for (const k of ["x", "y", "w", "h"] as const) expect(at[k]).toBeCloseTo(expected[k], 6);
  });

  it.each([
    ["blur 0 fills the frame exactly", 0, false, [0, 0, 1920, 1080]],
    ["blur 10 is 20% larger, blurred on shrunk pixels", 10, false, null],
    ["mono without blur greys at full size", 0, true, null],
  ])("%s", (_n, blur, mono, direct) => {
    const img = image(960, 540);
    const style = styled((s) => Object.assign(s.background, { blur, mono, dim: 0.6 }));
    const { surfaces, scenery } = setup(1920, 1080, { style, image: img });
    const layer = scenery.coverLayer!.ctx as unknown as RecordingContext;
    if (direct) {
      expect(layer.calls("drawImage").map((op) => op.args)).toEqual([[img, ...direct]]);
    } else {
      const work = surfaces.made.map((s) => s.ctx as unknown as RecordingContext).find((c) => c.calls("getImageData").length > 0)!;
      const d = Math.max(1, Math.floor(blur / 2.5));
      const pad = Math.ceil(3 * blur);
      const [src, x, y, w, h] = work.calls("drawImage")[0]!.args as [unknown, number, number, number, number];
      expect(src).toBe(img);
      const grow = blur > 0 ? 1.2 : 1;
      expect([x, y, w, h].map((v) => +v.toFixed(6))).toEqual(
        [(-(1920 * (grow - 1)) / 2 + pad) / d, (-(1080 * (grow - 1)) / 2 + pad) / d, (1920 * grow) / d, (1080 * grow) / d].map((v) => +v.toFixed(6)),
      );
      expect(layer.calls("drawImage")[0]!.args.slice(5)).toEqual([-pad, -pad, work.canvas.width * d, work.canvas.height * d]);
    }
    // Then dimmed with the backdrop colour over the whole layer.
    const dim = layer.calls("fillRect").at(-1)!;
    expect([dim.args, dim.state.globalAlpha, dim.state.fillStyle]).toEqual([[0, 0, 1920, 1080], 0.6, "rgba(0, 0, 0, 1)"]);
  });

  it.each([
    ["useMedia off", (s: Style) => void (s.background.useMedia = false), image(100, 100)],
    ["no image", () => {}, null],
    ["an image that failed to decode (no size)", () => {}, image(0, 0)],
  ])("%s: only the backdrop is drawn", (_n, over, img) => {
    const { scenery, ctx, frame } = setup(1920, 1080, { style: styled(over), image: img });
    expect(scenery.coverLayer).toBeNull();
    const f = frame();
    scenery.backdrop(f);
    scenery.media(f, null);
    expect(ctx.ops.map((op) => op.name)).toEqual(["fillRect"]);
  });

  it("an image whose drawing throws gives no layer", () => {
    const surfaces = recordingSurfaces();
    const scenery = new Scenery((w, h) => {
      const s = surfaces.make(w, h)!;
      (s.ctx as unknown as { drawImage: () => void }).drawImage = () => {
        throw new DOMException("The image is broken", "InvalidStateError");
      };
      return s;
    });
    expect(() => scenery.set(sampleScene(1920, 1080, { image: image(10, 10) }), null)).not.toThrow();
    expect(scenery.coverLayer).toBeNull();
  });

  it("dim 1 covers the image with the backdrop colour at full opacity; the layer is drawn at the background fade, pulsing", () => {
    const style = styled((s) => Object.assign(s.background, { dim: 1, color: "#336699", blur: 0 }));
    const { scenery, ctx, frame } = setup(1920, 1080, { style, image: image(1920, 1080) });
    const layer = scenery.coverLayer!.ctx as unknown as RecordingContext;
    expect(layer.calls("fillRect").at(-1)!.state).toMatchObject({ globalAlpha: 1, fillStyle: "rgba(51, 102, 153, 1)" });
    scenery.media(frame({ backgroundFade: 0.5, levels: sampleLevels(0, 1, 0) }), null);
    const draw = ctx.calls("drawImage")[0]!;
    expect(draw.state.globalAlpha).toBe(0.5);
    expect(draw.state.transform[0]).toBeCloseTo(1.04, 9);
  });

  it("is made once while its inputs stay, and again when the image or blur changes", () => {
    const img = image(800, 600);
    const { scenery, scene } = setup(640, 360, { image: img });
    const first = scenery.coverLayer;
    scenery.set({ ...scene, title: "changed" }, scene);
    expect(scenery.coverLayer).toBe(first);
    scenery.set({ ...scene, image: image(800, 600) }, scene);
    expect(scenery.coverLayer).not.toBe(first);
    const again = scenery.coverLayer;
    scenery.set({ ...scene, style: styled((s) => void (s.background.blur = 3)) }, scene);
    expect(scenery.coverLayer).not.toBe(again);
  });
});

describe("video background", () => {
  it.each([
    ["videoDim 0 leaves the video untouched", 0, 1],
    ["videoDim 0.4 covers it at 0.4", 0.4, 2],
  ])("%s", (_n, videoDim, ops) => {
    const style = styled((s) => Object.assign(s.background, { videoDim, videoBlur: 0 }));
    const { scenery, ctx, frame } = setup(1280, 720, { style });
    scenery.media(frame({ backgroundFade: 0.2 }), { videoWidth: 640, videoHeight: 360 } as unknown as CanvasImageSource);
    expect(ctx.ops).toHaveLength(ops);
    expect(ctx.ops[0]!.args.slice(1)).toEqual([0, 0, 1280, 720]);
    expect(ctx.ops[0]!.state.globalAlpha).toBe(1); // not faded with the background
    if (ops === 2) expect(ctx.ops[1]!.state.globalAlpha).toBe(0.4);
  });
  it.each([
    ["mono, sharp: greyed by a saturation blend over the video", 0, ["drawImage", "fillRect"], "saturation"],
    ["mono, blurred 10: through the shrunk workspace, one draw back", 10, ["drawImage"], "source-over"],
  ])("%s", (_n, videoBlur, names, op) => {
    const style = styled((s) => Object.assign(s.background, { mono: true, videoBlur, videoDim: 0 }));
    const { scenery, ctx, frame, surfaces } = setup(1280, 720, { style });
    scenery.media(frame(), { videoWidth: 640, videoHeight: 360 } as unknown as CanvasImageSource);
    expect(ctx.ops.map((o) => o.name)).toEqual(names);
    expect(ctx.ops.at(-1)!.state.globalCompositeOperation).toBe(op);
    expect(surfaces.made.length).toBe(videoBlur > 0 ? 1 : 0);
    if (videoBlur > 0) {
      const work = surfaces.made[0]!.ctx as unknown as RecordingContext;
      expect(work.calls("getImageData")).toHaveLength(1);
      expect((work.calls("drawImage")[0]!.args[3] as number) * 2).toBeCloseTo(1280 * 1.1, 6); // 10% larger; sigma 10u = 6.7 px, shrunk by 2
    }
  });
  it.each([
    ["a frame 0 wide", { videoWidth: 0, videoHeight: 360 }, true],
    ["useMedia off", { videoWidth: 640, videoHeight: 360 }, false],
  ])("%s draws no background media at all", (_n, video, useMedia) => {
    const style = styled((s) => void (s.background.useMedia = useMedia));
    const { scenery, ctx, frame } = setup(1280, 720, { style, image: image(640, 360) });
    scenery.media(frame(), video as unknown as CanvasImageSource);
    expect(ctx.ops).toHaveLength(0);
  });
});

describe("grain", () => {
  const offsets = (k: number) => {
    const { scenery, ctx, frame } = setup(1920, 1080, { style: styled((s) => void (s.effects.grain = true)) });
    scenery.grain(frame({ t: k / 30 }));
    const fill = ctx.calls("fillRect")[0]!;
    return [fill.state.transform, fill.args, fill.state.globalCompositeOperation, fill.state.globalAlpha];
  };
  it("moves every frame and is identical for the same frame index", () => {
    expect(offsets(5)).toEqual(offsets(5));
    expect(offsets(5)).not.toEqual(offsets(6));
    expect(offsets(5)[2]).toBe("overlay");
    expect(offsets(5)[3]).toBe(0.1);
    expect(grainShift(1)).toEqual([73, 151]);
    expect(grainShift(256)).toEqual([0, 0]);
    expect(grainShift(-1)).toEqual([183, 105]);
  });
  it("comes from one seeded tile, shared by every renderer", () => {
    const a = grainLevels();
    expect(grainLevels()).toEqual(a);
    expect(a).toHaveLength(65536);
    const mean = a.reduce((s, v) => s + v, 0) / a.length;
    expect(Math.abs(mean - 128)).toBeLessThan(2);
    const one = recordingSurfaces();
    const two = recordingSurfaces();
    const f = (s: Scenery) => {
      const scene = sampleScene(640, 360, { style: styled((st) => void (st.effects.grain = true)) });
      s.grain(sampleFrame(new RecordingContext(640, 360).asCtx, scene));
    };
    f(new Scenery(one.make));
    f(new Scenery(two.make));
    expect(one.made.length + two.made.length).toBeLessThanOrEqual(1);
  });
});

describe("title card", () => {
  const card = (title: string, artist: string, t: number, lyricsIn: number, over: (s: Style) => void = () => {}) => {
    const { scenery, ctx, frame } = setup(1920, 1080, { title, artist, style: styled(over) });
    scenery.titleCard(frame({ t, lyricsIn, levels: sampleLevels(0) }));
    return ctx;
  };
  it("with only an artist: no title gradient, the artist centred on the anchor", () => {
    const ctx = card("", "Artist", 5, 10);
    const texts = ctx.calls("fillText");
    expect(texts).toHaveLength(1);
    const op = texts[0]!;
    expect(op.args.slice(0, 3)).toEqual(["Artist", 0, 0]);
    expect(typeof op.state.fillStyle).toBe("string");
    expect(op.state.textAlign).toBe("center");
    expect(op.state.transform.slice(4)).toEqual([960, 540]);
    expect(op.state.globalAlpha).toBeCloseTo(0.6, 9);
  });
  it("with a title in the palette: a gradient over its width, both stacked about the anchor", () => {
    const ctx = card("Title", "Artist", 5, 10);
    const [title, artist] = ctx.calls("fillText");
    const p = 54 * 1.9;
    const q = 54 * 0.75;
    const v = p + q + 0.2 * p;
    expect(title!.args[2]).toBeCloseTo(-v / 2 + p / 2, 9);
    expect(artist!.args[2]).toBeCloseTo(v / 2 - q / 2, 9);
    const g = title!.state.fillStyle as FakeGradient;
    expect(g.kind).toBe("linear");
    expect(g.args[0]).toBeCloseTo(-g.args[2]!, 9); // centred: from −w/2 to w/2
  });
  it.each([
    ["before 1.4 s", 1.3, 10, 0],
    ["entering", 2.1, 10, 1 - 0.5 ** 3],
    ["shown", 5, 10, 1],
    ["leaving", 9, 10, 0.5 ** 3], // 0.6 s into its 1.2 s exit
    ["gone", 10, 10, 0],
  ])("opacity %s", (_n, t, g, opacity) => {
    expect(titleCardOpacity(t, g).opacity).toBeCloseTo(opacity, 9);
  });
  it.each([
    ["lyrics in before 4 s", "Title", "", 2, 3.9],
    ["no title and no artist", "", "  ", 5, 10],
    ["intro effect off", "Title", "A", 5, 10],
  ])("is not shown: %s", (name, title, artist, t, g) => {
    const ctx = card(title, artist, t, g, (s) => void (s.effects.intro = !name.startsWith("intro")));
    expect(ctx.ops).toHaveLength(0);
  });
});

describe("ambience, vignette and caches", () => {
  it("ambience draws the two palette glows additively, at their places and sizes", () => {
    const { scenery, ctx, frame, surfaces } = setup(1920, 1080);
    scenery.ambience(frame({ t: 0, levels: sampleLevels(0) }));
    const fills = ctx.calls("fillRect");
    expect(fills).toHaveLength(2);
    expect(fills.every((op) => op.state.globalCompositeOperation === "lighter")).toBe(true);
    expect(fills[0]!.state.globalAlpha).toBeCloseTo(0.2, 9);
    const rho = 0.42 * 1920 * 0.7;
    const [first, third] = fills.map((op) => op.state.fillStyle as FakeGradient);
    expect(first!.args).toEqual([0.3 * 1920, 0.37 * 1080, 0, 0.3 * 1920, 0.37 * 1080, rho].map((v, i) => (i === 1 || i === 4 ? first!.args[i] : v)));
    expect(first!.args[1]).toBeCloseTo(1080 * (0.32 + 0.05), 9);
    expect(first!.stops).toEqual([[0, "rgba(36, 177, 177, 1)"], [1, "rgba(36, 177, 177, 0)"]]);
    expect(third!.stops[0]).toEqual([0, "rgba(227, 116, 52, 1)"]);
    expect(surfaces.made).toHaveLength(0);
    expect(scenery.glow("#24B1B1")).toBe(scenery.glow("#24B1B1")); // a sprite per colour, made once
  });
  it("the vignette is painted once and laid over every frame", () => {
    const style = styled((s) => void (s.effects.vignette = true));
    const { scenery, ctx, frame, surfaces } = setup(1920, 1080, { style });
    scenery.vignette(frame());
    scenery.vignette(frame());
    expect(ctx.calls("drawImage")).toHaveLength(2);
    expect(surfaces.made).toHaveLength(1);
    const g = (surfaces.made[0]!.ctx as unknown as RecordingContext).calls("fillRect")[0]!.state.fillStyle as FakeGradient;
    expect(g.args).toEqual([960, 540, 0.35 * 1080, 960, 540, 0.6 * Math.hypot(1920, 1080)]);
    expect(g.stops).toEqual([[0, "rgba(0, 0, 0, 0)"], [1, "rgba(0, 0, 0, 0.7)"]]);
  });
});

describe("bad input never throws", () => {
  const everything = styled((s) => Object.assign(s.effects, { lightning: true, vignette: true, grain: true, letterbox: true }));
  const cases: [string, SampleFrameOptions][] = [
    ["levels all zero", { levels: sampleLevels(0) }],
    ["levels all one", { levels: sampleLevels(1) }],
    ["levels NaN", { levels: sampleLevels(Number.NaN) }],
    ["no analysis", { analysis: null }],
    ["a 0-second song at 0 s", { t: 0, duration: 0, backgroundFade: 0, lyricsIn: 0 }],
    ["an image without size", { image: image(0, 0) }],
  ];
  it.each(cases)("%s", (_n, o) => {
    const { scenery, ctx, frame } = setup(1920, 1080, { style: everything, title: "T", artist: "A", analysis: analysisWith([0, 0.05]), ...o });
    const f = frame({ ...o });
    for (const step of ["backdrop", "ambience", "particles", "lightning", "titleCard", "vignette", "grain", "letterbox"] as const) {
      expect(() => scenery[step](f)).not.toThrow();
    }
    expect(() => scenery.media(f, null)).not.toThrow();
    expect(ctx.calls("fillRect").length).toBeGreaterThan(0);
    expect(ctx.depth).toBe(0);
  });
  it("a scene that is 0 × 0 draws nothing harmful", () => {
    const { scenery, frame } = setup(0, 0, { style: everything });
    const f = frame();
    for (const step of ["backdrop", "ambience", "particles", "vignette", "grain", "letterbox"] as const) expect(() => scenery[step](f)).not.toThrow();
  });
});

export type { Scene };
