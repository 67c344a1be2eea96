// The renderer for tests inside a window: the sample song, the fonts to wait
// for, contact sheets of every layout and highlight, pixel hashes, the
// comparison of two output sizes, and draw timings.
import { HIGHLIGHTS, LAYOUTS, type Highlight, type Layout } from "@/lib/model/enums";
import { WEB_LYRIC_FONTS } from "@/lib/fonts/families";
import type { Style } from "@/lib/model/schema";
import "@/lib/fonts/faces";
import { KaraokeRenderer, lyricFont, romanLineFont } from "@/lib/render";
import { sampleScene, sampleStyle, sampleLines } from "@/lib/render/sample";
import type { FrameLevels } from "@/lib/audio/analysis-types";

export { KaraokeRenderer, sampleScene, sampleStyle, sampleLines, LAYOUTS, HIGHLIGHTS, WEB_LYRIC_FONTS };

type Canvas = OffscreenCanvas;
type Ctx = OffscreenCanvasRenderingContext2D;

const KHMER_PROBE = "ក្ញុំស្រឡាញ់";

/** Waits until every lyric family (and the romanized line's face) has loaded. */
export async function loadFonts(families: readonly string[] = WEB_LYRIC_FONTS): Promise<Record<string, boolean>> {
  const out: Record<string, boolean> = {};
  for (const family of families) {
    const font = `600 40px "${family}"`;
    await document.fonts.load(font, KHMER_PROBE);
    out[family] = document.fonts.check(font, KHMER_PROBE);
  }
  await document.fonts.load('700 30px "Figtree Variable"', "abc");
  return out;
}

/** Levels that move with time, so the camera and effects are not at rest. */
export function levelsAt(t: number, out: FrameLevels = { bars: new Float32Array(64), bass: 0, kick: 0, shake: 0 }): FrameLevels {
  out.bass = 0.5 + 0.5 * Math.sin(t * 3.1);
  out.kick = Math.max(0, Math.sin(t * 7.3)) ** 4;
  out.shake = 0.3 * Math.max(0, Math.sin(t * 1.7));
  for (let i = 0; i < 64; i++) out.bars[i] = 0.5 + 0.5 * Math.sin(t * 2 + i * 0.3);
  return out;
}

export function styleFor(layout: Layout, highlight: Highlight, font: string = WEB_LYRIC_FONTS[0]): Style {
  const style = sampleStyle();
  style.text.layout = layout;
  style.text.highlight = highlight;
  style.text.font = font;
  return style;
}

/** One frame on a canvas of its own. */
export function frame(width: number, height: number, style: Style, t: number): { canvas: Canvas; ctx: Ctx; renderer: KaraokeRenderer } {
  const canvas = new OffscreenCanvas(Math.max(1, width), Math.max(1, height));
  const ctx = canvas.getContext("2d", { alpha: false }) as Ctx;
  const renderer = new KaraokeRenderer(ctx);
  renderer.set(sampleScene(width, height, style));
  renderer.draw(t, levelsAt(t));
  return { canvas, ctx, renderer };
}

// A time in the middle of a word of the second line, where every highlight shows.
export const SHEET_TIME = (() => {
  const w = sampleLines()[1]!.words[1]!;
  return (w.start + w.end) / 2;
})();

/**
 * The 6 layouts (rows) × 5 highlights (columns) at 1080p, landscape above and
 * portrait below, each cell a frame scaled by `scale`; the lyric family
 * changes from cell to cell through all twelve.
 */
export function contactSheet(scale = 0.25, t = SHEET_TIME): Canvas {
  const land = { w: 1920, h: 1080 };
  const port = { w: 1080, h: 1920 };
  const cols = HIGHLIGHTS.length;
  const rows = LAYOUTS.length;
  const lw = land.w * scale;
  const lh = land.h * scale;
  const pw = port.w * scale;
  const ph = port.h * scale;
  const sheet = new OffscreenCanvas(Math.max(cols * lw, cols * pw), rows * lh + rows * ph);
  const ctx = sheet.getContext("2d") as Ctx;
  ctx.fillStyle = "#202020";
  ctx.fillRect(0, 0, sheet.width, sheet.height);
  let n = 0;
  for (const [size, top, cw, ch] of [[land, 0, lw, lh], [port, rows * lh, pw, ph]] as const) {
    LAYOUTS.forEach((layout, r) => {
      HIGHLIGHTS.forEach((highlight, c) => {
        const font = WEB_LYRIC_FONTS[n++ % WEB_LYRIC_FONTS.length]!;
        const { canvas } = frame(size.w, size.h, styleFor(layout, highlight, font), t);
        const x = c * cw;
        const y = top + r * ch;
        ctx.drawImage(canvas, x, y, cw, ch);
        ctx.strokeStyle = "#000000";
        ctx.strokeRect(x + 0.5, y + 0.5, cw - 1, ch - 1);
        ctx.font = '600 13px "Figtree Variable", sans-serif';
        ctx.fillStyle = "rgba(255, 255, 255, 0.8)";
        ctx.fillText(`${layout} · ${highlight} · ${font}`, x + 6, y + 16);
      });
    });
  }
  return sheet;
}

/** Four full-size frames in four families, halved, for a close look at the shaping. */
export function closeUp(t = SHEET_TIME): Canvas {
  const sheet = new OffscreenCanvas(1920, 1080);
  const ctx = sheet.getContext("2d") as Ctx;
  const picks: [Layout, Highlight, string][] = [
    ["scroll", "wipe", "Kantumruy Pro"], ["classic", "box", "Moul"], ["single", "pop", "Battambang"], ["word", "underline", "Noto Serif Khmer"],
  ];
  picks.forEach(([layout, highlight, font], i) => {
    const { canvas } = frame(1920, 1080, styleFor(layout, highlight, font), t);
    ctx.drawImage(canvas, (i % 2) * 960, Math.floor(i / 2) * 540, 960, 540);
  });
  return sheet;
}

/** FNV-1a over the canvas's pixels. */
export function pixelHash(ctx: Ctx, w: number, h: number): string {
  const data = new Uint32Array(ctx.getImageData(0, 0, w, h).data.buffer);
  let hash = 0x811c9dc5;
  for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i]!, 16777619) >>> 0;
  return hash.toString(16).padStart(8, "0");
}

/** Hashes of one frame drawn twice by one renderer, once by a fresh one, and of a later frame. */
export function frameHashes(style: Style = styleFor("scroll", "wipe", "Hanuman"), t = SHEET_TIME) {
  const one = frame(1920, 1080, style, t);
  const first = pixelHash(one.ctx, 1920, 1080);
  one.renderer.draw(t, levelsAt(t));
  const again = pixelHash(one.ctx, 1920, 1080);
  const fresh = pixelHash(frame(1920, 1080, style, t).ctx, 1920, 1080);
  const later = pixelHash(frame(1920, 1080, style, t + 0.2).ctx, 1920, 1080);
  return { first, again, fresh, later };
}

/** How far a 3840 × 2160 frame, scaled down, is from the 1920 × 1080 one. */
export function scaleAgreement(style: Style, t = SHEET_TIME) {
  const small = frame(1920, 1080, style, t);
  const big = frame(3840, 2160, style, t);
  const down = new OffscreenCanvas(1920, 1080);
  const dctx = down.getContext("2d") as Ctx;
  dctx.imageSmoothingQuality = "high";
  dctx.drawImage(big.canvas, 0, 0, 1920, 1080);
  const a = small.ctx.getImageData(0, 0, 1920, 1080).data;
  const b = dctx.getImageData(0, 0, 1920, 1080).data;
  let sum = 0;
  let off = 0;
  for (let i = 0; i < a.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a[i + c]! - b[i + c]!);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > 64) off++;
  }
  const pixels = a.length / 4;
  return { meanDiff: sum / (pixels * 3), farShare: off / pixels, small: small.canvas, down };
}

/** Draw times (ms) over `frames` frames of a moving song time, after a warm-up. */
export function timeDraws(width: number, height: number, style: Style, frames = 300, warm = 30) {
  const canvas = new OffscreenCanvas(width, height);
  const ctx = canvas.getContext("2d", { alpha: false }) as Ctx;
  const r = new KaraokeRenderer(ctx);
  r.set(sampleScene(width, height, style));
  const levels = levelsAt(0);
  const times: number[] = [];
  const start = 5.5;
  for (let i = -warm; i < frames; i++) {
    const t = start + ((i + warm) * 1) / 30;
    levelsAt(t, levels);
    const t0 = performance.now();
    r.draw(t, levels);
    // Reading one pixel makes the engine finish the drawing it may have deferred.
    ctx.getImageData(0, 0, 1, 1);
    if (i >= 0) times.push(performance.now() - t0);
  }
  const mean = times.reduce((a, b) => a + b, 0) / Math.max(1, times.length);
  times.sort((x, y) => x - y);
  const at = (q: number) => Math.round(times[Math.min(times.length - 1, Math.floor(q * times.length))]! * 100) / 100;
  // The engine's clock may tick in whole milliseconds: the mean is the finer figure.
  return { median: at(0.5), p95: at(0.95), mean: Math.round(mean * 100) / 100 };
}

/** Timings of every layout × highlight at one size. */
export function benchAll(width: number, height: number, frames = 300): Record<string, ReturnType<typeof timeDraws>> {
  const out: Record<string, ReturnType<typeof timeDraws>> = {};
  for (const layout of LAYOUTS) for (const highlight of HIGHLIGHTS) out[`${layout}/${highlight}`] = timeDraws(width, height, styleFor(layout, highlight), frames);
  return out;
}

export const fontsOf = (style: Style, u: number) => [lyricFont(style, style.text.size * u), romanLineFont(style, style.text.size * style.text.romanScale * u)];

// A renderer kept between calls, so a test can watch frames after warm-up.
let kept: { r: KaraokeRenderer; levels: FrameLevels; t: number } | null = null;

/** Sets up a renderer for `layout` and `highlight` and draws `warm` frames. */
export function keepRenderer(width: number, height: number, layout: Layout, highlight: Highlight, warm = 60): void {
  const ctx = new OffscreenCanvas(width, height).getContext("2d", { alpha: false }) as Ctx;
  const r = new KaraokeRenderer(ctx);
  r.set(sampleScene(width, height, styleFor(layout, highlight)));
  kept = { r, levels: levelsAt(0), t: 5.5 };
  drawMore(warm);
}

/** Draws n more frames of the kept renderer, 1/30 s apart, touching nothing else. */
export function drawMore(n: number): void {
  const k = kept;
  if (!k) return;
  for (let i = 0; i < n; i++) {
    k.t += 1 / 30;
    k.r.draw(k.t, levelsAt(k.t, k.levels));
  }
}
