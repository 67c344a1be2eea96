// Visualizers, backgrounds, effects and templates for tests in a window:
// frames composed without the renderer (backdrop + one piece), contact
// sheets, a pixel hash, the blur comparison between an in-document canvas
// and an OffscreenCanvas, and draw-time benchmarks.
import type { AudioAnalysis, FrameLevels } from "@/lib/audio/analysis-types";
import { VISUALIZER_KINDS, type VisualizerKind } from "@/lib/model/enums";
import { type Style, defaultStyle } from "@/lib/model/schema";
import type { Ctx2D, FrameContext } from "@/lib/render/frame";
import { Scenery } from "@/lib/render/scenery";
import { sampleFrame, sampleLevels, sampleScene } from "@/lib/render/scenery/sample-frame";
import { drawVisualizer } from "@/lib/render/visualizers";
import { BUILTIN_TEMPLATES } from "@/lib/templates";
import { KaraokeRenderer } from "@/lib/render";
import { sampleScene as renderSampleScene } from "@/lib/render/sample";

export { BUILTIN_TEMPLATES, VISUALIZER_KINDS };
export const KINDS = VISUALIZER_KINDS.filter((k) => k !== "none");
export const EFFECTS = [
  "backdrop", "media", "video", "videoMono", "videoBlur", "ambience", "particles", "lightning", "titleCard", "vignette",
  "grain", "letterbox",
] as const;
export type Effect = (typeof EFFECTS)[number];

type AnyCanvas = HTMLCanvasElement | OffscreenCanvas;

/** A loud moment: strong low bands falling off towards the top, a hard kick. */
export function loudLevels(): FrameLevels {
  return sampleLevels(0, 0.85, 0.9, (b) => Math.max(0, Math.min(1, 0.95 - (0.7 * b) / 63 + 0.12 * Math.sin(b * 0.9))));
}

export function styleFor(kind: VisualizerKind, over: (s: Style) => void = () => {}): Style {
  const s = defaultStyle();
  s.visualizer.kind = kind;
  over(s);
  return s;
}

/** Strikes every 0.1 s, so lightning always flashes two strikes at once. */
export function stormAnalysis(duration = 30): AudioAnalysis {
  const empty = new Float32Array(0);
  const strikes = Float32Array.from({ length: duration * 10 }, (_, i) => i / 10);
  return { duration, frames: 0, bars: empty, bass: empty, kick: empty, shake: empty, strikes, peaks: empty, pcm16k: empty };
}

export function canvas(W: number, H: number, inDocument = false): AnyCanvas {
  if (!inDocument) return new OffscreenCanvas(W, H);
  const c = document.createElement("canvas");
  c.width = W;
  c.height = H;
  c.style.position = "fixed";
  c.style.left = "-99999px";
  document.body.appendChild(c);
  return c;
}

const ctxOf = (c: AnyCanvas) => c.getContext("2d", { alpha: false }) as Ctx2D;

export interface Moment {
  t?: number;
  levels?: FrameLevels;
  style?: Style;
  image?: CanvasImageSource | null;
  title?: string;
  artist?: string;
  analysis?: AudioAnalysis | null;
  lyricsIn?: number;
}

/** A frame context on `ctx` with a Scenery set up for it. */
export function frameOn(ctx: Ctx2D, W: number, H: number, m: Moment = {}): { f: FrameContext; scenery: Scenery } {
  const scene = sampleScene(W, H, {
    style: m.style ?? defaultStyle(), image: m.image ?? null, title: m.title ?? "", artist: m.artist ?? "",
    analysis: m.analysis ?? null,
  });
  const scenery = new Scenery();
  scenery.set(scene, null);
  const f = sampleFrame(ctx, scene, { t: m.t ?? 12.3, levels: m.levels ?? loudLevels(), lyricsIn: m.lyricsIn ?? 0 });
  return { f, scenery };
}

/** Backdrop and one visualizer, at the visualizer's opacity. */
export function drawVisualizerFrame(target: AnyCanvas, kind: VisualizerKind, m: Moment = {}): void {
  const ctx = ctxOf(target);
  const { f, scenery } = frameOn(ctx, target.width, target.height, { ...m, style: m.style ?? styleFor(kind) });
  scenery.backdrop(f);
  ctx.globalAlpha = f.style.visualizer.opacity;
  drawVisualizer(f);
  ctx.globalAlpha = 1;
}

/** FNV-1a over the canvas's pixels, as hex. */
export function pixelHash(target: AnyCanvas): string {
  const data = ctxOf(target).getImageData(0, 0, target.width, target.height).data;
  let h = 0x811c9dc5;
  for (let i = 0; i < data.length; i++) h = Math.imul(h ^ data[i]!, 16777619);
  return (h >>> 0).toString(16).padStart(8, "0");
}

/** Pictures in a grid with a label under each. */
export function sheet(cells: { label: string; draw: (c: AnyCanvas) => void }[], cellW: number, cellH: number, cols: number): OffscreenCanvas {
  const rows = Math.ceil(cells.length / cols);
  const gap = 8;
  const labelH = 28;
  const out = new OffscreenCanvas(cols * (cellW + gap) + gap, rows * (cellH + labelH + gap) + gap);
  const ctx = out.getContext("2d")!;
  ctx.fillStyle = "#1a1a1a";
  ctx.fillRect(0, 0, out.width, out.height);
  cells.forEach((cell, i) => {
    const x = gap + (i % cols) * (cellW + gap);
    const y = gap + Math.floor(i / cols) * (cellH + labelH + gap);
    const c = new OffscreenCanvas(cellW, cellH);
    cell.draw(c);
    ctx.drawImage(c, x, y);
    ctx.fillStyle = "#e5e5e5";
    ctx.font = "600 18px sans-serif";
    ctx.textBaseline = "middle";
    ctx.fillText(cell.label, x + 4, y + cellH + labelH / 2);
  });
  return out;
}

export function visualizerSheet(cellW = 640, cellH = 360): OffscreenCanvas {
  return sheet(KINDS.map((kind) => ({
    label: kind,
    draw: (c: AnyCanvas) => drawVisualizerFrame(c, kind, { title: "ស្រឡាញ់", artist: "Vornaki" }),
  })), cellW, cellH, 4);
}

/** A busy test picture: colour bands, rings, a checkerboard and lettering. */
export function testPicture(W = 1600, H = 1000): OffscreenCanvas {
  const c = new OffscreenCanvas(W, H);
  const ctx = c.getContext("2d")!;
  for (let i = 0; i < 12; i++) {
    ctx.fillStyle = `hsl(${i * 30}, 80%, 55%)`;
    ctx.fillRect((i * W) / 12, 0, W / 12 + 1, H);
  }
  for (let y = 0; y < H / 2; y += 20) {
    for (let x = 0; x < W / 2; x += 20) {
      ctx.fillStyle = (x + y) % 40 === 0 ? "#000" : "#fff";
      ctx.fillRect(x + W / 4, y + H / 4, 20, 20);
    }
  }
  ctx.lineWidth = 8;
  for (let r = 40; r < H / 2; r += 40) {
    ctx.strokeStyle = r % 80 === 0 ? "#111" : "#fafafa";
    ctx.beginPath();
    ctx.arc(W * 0.75, H * 0.7, r, 0, 2 * Math.PI);
    ctx.stroke();
  }
  ctx.fillStyle = "#000";
  ctx.font = `900 ${Math.round(H / 6)}px sans-serif`;
  ctx.fillText("VORNAKI", W * 0.05, H * 0.2);
  return c;
}

/** The backdrop and the prepared cover layer on `target` (or `image` as a video frame), as the renderer draws them. */
export function drawCoverFrame(target: AnyCanvas, image: CanvasImageSource, over: (s: Style) => void, asVideo = false): void {
  const ctx = ctxOf(target);
  const style = defaultStyle();
  over(style);
  const { f, scenery } = frameOn(ctx, target.width, target.height, { style, image: asVideo ? null : image, levels: sampleLevels(0) });
  scenery.backdrop(f);
  scenery.media(f, asVideo ? image : null);
}

/** Mean absolute difference between neighbouring pixels: how much fine detail is left. */
export function detail(target: AnyCanvas): number {
  const { width: W, height: H } = target;
  const d = ctxOf(target).getImageData(0, 0, W, H).data;
  let sum = 0;
  for (let y = 0; y < H; y++) for (let x = 0; x + 1 < W; x++) {
    const i = (y * W + x) * 4;
    sum += Math.abs(d[i]! - d[i + 4]!) + Math.abs(d[i + 1]! - d[i + 5]!) + Math.abs(d[i + 2]! - d[i + 6]!);
  }
  return sum / (3 * (W - 1) * H);
}

/** Mean absolute difference of two same-sized canvases, per channel; and the largest saturation. */
export function compare(a: AnyCanvas, b: AnyCanvas): { meanDiff: number; maxChroma: number } {
  const da = ctxOf(a).getImageData(0, 0, a.width, a.height).data;
  const db = ctxOf(b).getImageData(0, 0, b.width, b.height).data;
  let sum = 0;
  let chroma = 0;
  for (let i = 0; i < da.length; i += 4) {
    sum += Math.abs(da[i]! - db[i]!) + Math.abs(da[i + 1]! - db[i + 1]!) + Math.abs(da[i + 2]! - db[i + 2]!);
    chroma = Math.max(chroma, Math.max(da[i]!, da[i + 1]!, da[i + 2]!) - Math.min(da[i]!, da[i + 1]!, da[i + 2]!));
  }
  return { meanDiff: sum / (3 * (da.length / 4)), maxChroma: chroma };
}

/** The colour of one pixel. */
export function pixel(target: AnyCanvas, x: number, y: number): number[] {
  return [...ctxOf(target).getImageData(x, y, 1, 1).data];
}

/** One frame of one effect drawn alone over its backdrop (for pictures and timing). */
export function effectMoment(kind: Effect): Moment {
  const style = defaultStyle();
  Object.assign(style.effects, { lightning: true, vignette: true, grain: true, letterbox: true, intro: true });
  Object.assign(style.background, {
    blur: kind === "media" ? 40 : 0, dim: 0.3, color: "#1d3a4f", color2: "#06101a", radial: true,
    mono: kind === "videoMono", videoBlur: kind === "videoBlur" ? 10 : 0,
  });
  return {
    style, image: testPicture(1200, 800), title: "ស្រឡាញ់", artist: "Vornaki", analysis: stormAnalysis(),
    lyricsIn: kind === "titleCard" ? 20 : 0, t: kind === "titleCard" ? 6 : 12.35,
  };
}

const videoFrame = (() => {
  let frame: OffscreenCanvas | null = null;
  return () => (frame ??= testPicture(1280, 720));
})();

function drawEffect(scenery: Scenery, f: FrameContext, kind: Effect): void {
  if (kind === "media") scenery.media(f, null);
  else if (kind === "video" || kind === "videoMono" || kind === "videoBlur") scenery.media(f, videoFrame());
  else scenery[kind](f);
}

export function effectSheet(cellW = 640, cellH = 360): OffscreenCanvas {
  return sheet(EFFECTS.map((kind) => ({
    label: kind,
    draw: (c: AnyCanvas) => {
      const ctx = ctxOf(c);
      const { f, scenery } = frameOn(ctx, c.width, c.height, effectMoment(kind));
      scenery.backdrop(f);
      // The overlays show over a picture, the rest over the backdrop alone.
      if (kind === "vignette" || kind === "grain" || kind === "letterbox") scenery.media(f, null);
      if (kind !== "backdrop") drawEffect(scenery, f, kind);
    },
  })), cellW, cellH, 3);
}

export interface Timing {
  median: number;
  p95: number;
}

function stats(ms: number[]): Timing {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))]!;
  return { median: +at(0.5).toFixed(3), p95: +at(0.95).toFixed(3) };
}

/**
 * Draw time of one visualizer or effect over `frames` consecutive frames at
 * W × H on an OffscreenCanvas (as the export draws), the backdrop outside the
 * timing; a one-pixel read after each draw makes the engine finish it. The
 * window's clock ticks in whole milliseconds, so each sample is the mean of
 * a block of five consecutive frames.
 */
export function benchmark(piece: VisualizerKind | Effect, W: number, H: number, frames = 300): Timing {
  const c = new OffscreenCanvas(W, H);
  const ctx = ctxOf(c);
  const isViz = (VISUALIZER_KINDS as readonly string[]).includes(piece);
  const moment = isViz ? { style: styleFor(piece as VisualizerKind) } : effectMoment(piece as Effect);
  const { f, scenery } = frameOn(ctx, W, H, moment);
  const levels = loudLevels();
  const t0 = f.t;
  const block = 5;
  const ms: number[] = [];
  let spent = 0;
  for (let i = -10; i < frames; i++) {
    f.t = t0 + i / 30;
    f.k = Math.floor(f.t * 30);
    // The levels move a little from frame to frame, as music does.
    for (let b = 0; b < 64; b++) f.levels.bars[b] = levels.bars[b]! * (0.8 + 0.2 * Math.sin(i * 0.7 + b));
    scenery.backdrop(f);
    ctx.getImageData(0, 0, 1, 1);
    const start = performance.now();
    if (isViz) {
      ctx.save();
      ctx.globalAlpha = f.style.visualizer.opacity;
      drawVisualizer(f);
      ctx.restore();
    } else if (piece !== "backdrop") {
      drawEffect(scenery, f, piece as Effect);
    } else {
      scenery.backdrop(f);
    }
    ctx.getImageData(0, 0, 1, 1);
    if (i < 0) continue;
    spent += performance.now() - start;
    if ((i + 1) % block === 0) {
      ms.push(spent / block);
      spent = 0;
    }
  }
  return stats(ms);
}

/** Time to prepare the cover layer (blur 40, mono) at W × H, median of `runs`. */
export function coverPrepTime(W: number, H: number, runs = 5): Timing {
  const image = testPicture(1600, 1000);
  const ms: number[] = [];
  for (let i = 0; i < runs; i++) {
    const scenery = new Scenery();
    const style = defaultStyle();
    style.background.mono = true;
    const start = performance.now();
    scenery.set(sampleScene(W, H, { style, image }), null);
    ms.push(performance.now() - start);
  }
  return stats(ms);
}

/**
 * The 28 built-in templates through the renderer with the sample Khmer song,
 * at a moment where lyrics and visualizer show: audio templates over the test
 * picture as cover image, video templates over it as the video frame.
 */
export function templateSheet(t: number, levels: FrameLevels, cellW = 640, cellH = 360): OffscreenCanvas {
  const cover = testPicture(1600, 1000);
  return sheet(BUILTIN_TEMPLATES.map((template) => ({
    label: `${template.name} (${template.category})`,
    draw: (c: AnyCanvas) => {
      const video = template.category === "video";
      const renderer = new KaraokeRenderer(ctxOf(c));
      renderer.set({
        ...renderSampleScene(c.width, c.height, structuredClone(template.style) as Style),
        analysis: stormAnalysis(60), image: video ? null : cover, mode: video ? "video" : "audio",
      });
      renderer.draw(t, levels, video ? cover : null);
    },
  })), cellW, cellH, 4);
}
