// Drawing one lyric row: its place and size, the plate behind it, stroke,
// shadow and glow, idle and sung colours, the five word highlights ("wipe",
// "fade", "pop", "box", "underline"), the word-by-word reveal and the
// romanized line under it. Each word is drawn whole so its clusters are
// shaped together; a wipe clips the drawn word instead of cutting it.
import type { KaraokeRenderer } from "./renderer";
import type { Glyph, LyricRow } from "./rows";
import { clamp01, easeOut } from "./shared";
import { HaloKind, type Sprite } from "./halo";
import type { Ctx2D } from "./frame";
import type { Mat } from "./matrix";
import { identity, translateScale } from "./matrix";

export type Align = "left" | "center" | "right";
export type Fill = string | CanvasGradient;

export const anchorOf = (align: Align): number => (align === "left" ? 0 : align === "right" ? 1 : 0.5);

/** The row's left edge on the canvas, after its fit. */
export function rowX(r: KaraokeRenderer, row: LyricRow, align: Align): number {
  const W = r.scene?.width ?? 0;
  const wr = row.width * row.fit;
  if (align === "left") return r.margin();
  if (align === "right") return W - r.margin() - wr;
  return (W - wr) / 2;
}

/** The sung colour: plain, or the palette drifting slowly across the row. */
export function sungFill(r: KaraokeRenderer, t: number): Fill {
  const text = r.style.text;
  if (!text.gradient) return text.sung;
  return r.gradientFor(0.08 * Math.sin(0.08 * t));
}

const rowMat: Mat = identity();

export function drawRow(
  r: KaraokeRenderer, row: LyricRow, y: number, alpha: number, scale: number, t: number,
  active: boolean, fill: Fill, align: Align, reveal: boolean,
): void {
  const a = alpha * r.vis;
  if (!(a > 0.001) || !r.paint) return;
  const ctx = r.ctx;
  const anchor = anchorOf(align);
  const A = anchor * row.width;
  const m = translateScale(rowMat, r.base, rowX(r, row, align) + A * row.fit, y, scale * row.fit);
  m.e -= m.a * A;
  m.f -= m.b * A;
  ctx.save();
  ctx.globalAlpha = a;
  ctx.setTransform(m.a, m.b, m.c, m.d, m.e, m.f);
  if (!reveal) r.place(row, m, a, anchor);
  // An inactive row looks the same in every frame: it is drawn from a picture.
  const still = !active && !reveal ? idleRow(r, row, align) : null;
  if (still) ctx.drawImage(still.canvas, still.x, still.y, still.w, still.h);
  else paintRow(r, ctx, row, t, active, fill, align, reveal, a);
  ctx.restore();
}

/** The row's text in its own units: the anchor-free left edge at x = 0, the vertical centre at y = 0. */
function paintRow(r: KaraokeRenderer, ctx: Ctx2D, row: LyricRow, t: number, active: boolean, fill: Fill, align: Align, reveal: boolean, a: number): void {
  const text = r.style.text;
  const u = r.u;
  const p = text.size * u;
  const anchor = anchorOf(align);
  const A = anchor * row.width;
  const paint = r.paint!;
  ctx.font = paint.font;
  ctx.textBaseline = "middle";
  ctx.textAlign = "left";
  ctx.lineJoin = "round";
  const roman = text.roman ? row.roman : null;
  if (text.plate > 0) {
    ctx.fillStyle = paint.plate;
    ctx.beginPath();
    ctx.roundRect(-0.5 * p, -0.95 * p, row.width + p, plateHeight(r, row), 0.3 * p);
    ctx.fill();
  }
  const k = text.stroke * 2 * u;
  glyphLine(r, ctx, row.glyphs, p, paint.idle, paint.idleDim, k, t, active, fill, reveal, a, row.fit, paint.font);
  if (roman) {
    const s = p * text.romanScale;
    const Ar = anchor * roman.width;
    ctx.translate(A, 0.78 * p + 0.6 * s);
    ctx.scale(roman.fit / row.fit, roman.fit / row.fit);
    ctx.translate(-Ar, 0);
    ctx.font = paint.romanFont;
    (ctx as { letterSpacing?: string }).letterSpacing = paint.romanSpacing;
    const kr = text.stroke * 2 * u * Math.max(text.romanScale, 0.6);
    glyphLine(r, ctx, roman.glyphs, s, paint.romanIdle, paint.romanIdleDim, kr, t, active, fill, reveal, a, roman.fit, paint.romanFont);
    (ctx as { letterSpacing?: string }).letterSpacing = "0px";
  }
}

function plateHeight(r: KaraokeRenderer, row: LyricRow): number {
  const text = r.style.text;
  const p = text.size * r.u;
  return 1.9 * p + (text.roman && row.roman ? p * (0.3 + 1.2 * text.romanScale) : 0);
}

/** The picture of an inactive row, made once per row, alignment and style. */
function idleRow(r: KaraokeRenderer, row: LyricRow, align: Align): Sprite | null {
  const have = row.still;
  if (have && have.gen === r.halo.gen && have.align === align) return have;
  const text = r.style.text;
  const p = text.size * r.u;
  const anchor = anchorOf(align);
  const pad = (Math.max(text.shadow, 0) * r.u * 1.5 + text.stroke * 2 * r.u + 4) / row.fit;
  let x0 = -0.5 * p;
  let x1 = row.width + 0.5 * p;
  let y1 = Math.max(1.2 * p, -0.95 * p + plateHeight(r, row));
  const roman = text.roman ? row.roman : null;
  if (roman) {
    const s = p * text.romanScale;
    const k = roman.fit / row.fit;
    const A = anchor * row.width;
    x0 = Math.min(x0, A - anchor * roman.width * k);
    x1 = Math.max(x1, A + (1 - anchor) * roman.width * k);
    y1 = Math.max(y1, 0.78 * p + 0.6 * s + 1.2 * s * k);
  }
  const y0 = -1.2 * p;
  const sprite = r.halo.layer(row, x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad, row.fit, (ctx) =>
    paintRow(r, ctx, row, 0, false, "#000000", align, false, 1),
  );
  if (sprite) sprite.align = align;
  row.still = sprite;
  return sprite;
}

// This glyph's motion (opacity, scale, lift), written by motionOf into a
// typed array so that no number is boxed per glyph.
const motion = new Float64Array(3);

function motionOf(g: Glyph, q: number, t: number, active: boolean, pop: boolean, reveal: boolean): number {
  let o = 1;
  let z = 1;
  let dy = 0;
  if (reveal) {
    o = easeOut((t - g.start + 0.15) / 0.3);
    dy = (1 - o) * 0.35 * q;
  }
  if (active && pop) {
    const n = t < g.start ? 0 : t < g.end ? easeOut((t - g.start) / 0.15) : 1 - easeOut((t - g.end) / 0.2);
    z = 1 + 0.12 * n;
    dy -= 0.07 * q * n;
  }
  motion[0] = o;
  motion[1] = z;
  motion[2] = dy;
  return o;
}

/** Moves the context for this glyph's motion; true when it saved the state to do so. */
function enterMotion(ctx: Ctx2D, g: Glyph, a: number): boolean {
  const mo = motion[0]!;
  const mz = motion[1]!;
  const mdy = motion[2]!;
  if (mo === 1 && mz === 1 && mdy === 0) return false;
  const cx = g.x + g.w / 2;
  ctx.save();
  ctx.globalAlpha = a * mo;
  ctx.translate(cx, mdy);
  ctx.scale(mz, mz);
  ctx.translate(-cx, 0);
  return true;
}

export function progressOf(g: Glyph, t: number): number {
  return clamp01((t - g.start) / Math.max(g.end - g.start, 0.000001));
}

/** Whether a glyph is drawn sung only (not idle) at t. */
export function countsAsSung(g: Glyph, t: number, highlight: string, active: boolean, reveal: boolean): boolean {
  if (reveal) return true;
  if (!active) return false;
  switch (highlight) {
    case "wipe":
      return t >= g.end;
    case "fade":
      return t >= g.start + 0.18;
    case "underline":
      return t >= g.start + 0.12;
    default:
      return t >= g.start;
  }
}

function glyphLine(
  r: KaraokeRenderer, ctx: Ctx2D, glyphs: readonly Glyph[], q: number, idle: string, idleDim: string, k: number,
  t: number, active: boolean, fill: Fill, reveal: boolean, a: number, res: number, font: string,
): void {
  const text = r.style.text;
  const paint = r.paint!;
  const u = r.u;
  const hl = text.highlight;
  const pop = hl === "pop";
  const spacing = (ctx as { letterSpacing?: string }).letterSpacing ?? "0px";
  const n = glyphs.length;
  if (k > 0) {
    // Stroking a word's outline costs more than its fill: each word's stroke is a kept picture.
    for (let i = 0; i < n; i++) {
      const g = glyphs[i]!;
      if (motionOf(g, q, t, active, pop, reveal) <= 0.001) continue;
      const moved = enterMotion(ctx, g, a);
      const s = r.halo.stroke(g, HaloKind.Stroke, font, spacing, q, k, text.strokeColor, res);
      if (s) sprite(ctx, s, g.x, 0, 1);
      if (moved) ctx.restore();
    }
  }
  const shadowBlur = text.shadow * u;
  const shadowDrop = (0.2 * text.shadow * u) / res;
  // Idle pass.
  const idleColor = active ? idle : idleDim;
  const idleShare = (active ? 1 : 0.55) * text.idleOpacity;
  for (let i = 0; i < n; i++) {
    const g = glyphs[i]!;
    if (countsAsSung(g, t, hl, active, reveal)) continue;
    if (motionOf(g, q, t, active, pop, reveal) <= 0.001) continue;
    const moved = enterMotion(ctx, g, a);
    if (shadowBlur > 0) {
      const s = r.halo.text(g, HaloKind.Shadow, font, spacing, "left", q, shadowBlur, paint.shadowColor, res, Infinity);
      if (s) sprite(ctx, s, g.x, shadowDrop, idleShare);
    }
    ctx.fillStyle = idleColor;
    ctx.fillText(g.label, g.x, 0);
    if (moved) ctx.restore();
  }
  if (!active) return;
  // Sung pass.
  const glow = text.glow > 0;
  const halo = glow ? text.glow * u : reveal ? shadowBlur : 0;
  for (let i = 0; i < n; i++) {
    const g = glyphs[i]!;
    if (reveal) {
      if (motionOf(g, q, t, active, pop, reveal) <= 0.001) continue;
      const moved = enterMotion(ctx, g, a);
      drawSung(r, ctx, g, k, fill, halo, glow, font, spacing, q, res, shadowDrop);
      if (moved) ctx.restore();
      continue;
    }
    // Not yet sung; a word that already counts as sung at its very start is drawn (it has no idle text).
    if (t <= g.start && !countsAsSung(g, t, hl, active, reveal)) continue;
    if (hl === "wipe") {
      if (t >= g.end) drawSung(r, ctx, g, k, fill, halo, glow, font, spacing, q, res, shadowDrop);
      else {
        const left = g.x - k / 2 - 2 * u;
        ctx.save();
        ctx.beginPath();
        ctx.rect(left, -1.5 * q, g.x + g.w * progressOf(g, t) - left, 3 * q);
        ctx.clip();
        drawSung(r, ctx, g, k, fill, halo, glow, font, spacing, q, res, shadowDrop);
        ctx.restore();
      }
    } else if (hl === "box" && t < g.end) {
      drawBox(r, ctx, g, q, t, halo);
    } else if (hl === "fade" || hl === "underline") {
      ctx.globalAlpha = a * clamp01((t - g.start) / (hl === "fade" ? 0.18 : 0.12));
      drawSung(r, ctx, g, k, fill, halo, glow, font, spacing, q, res, shadowDrop);
      ctx.globalAlpha = a;
    } else {
      motionOf(g, q, t, active, pop, reveal);
      const moved = enterMotion(ctx, g, a);
      drawSung(r, ctx, g, k, fill, halo, glow, font, spacing, q, res, shadowDrop);
      if (moved) ctx.restore();
    }
  }
  if (hl === "underline" && !reveal) {
    ctx.fillStyle = fill;
    const h = Math.max(2 * u, 0.06 * q);
    for (let i = 0; i < n; i++) {
      const g = glyphs[i]!;
      if (t > g.start) ctx.fillRect(g.x, 0.62 * q, g.w * progressOf(g, t), h);
    }
  }
}

/** A sung word: its sung outline when asked for, its glow (or kept shadow), then its fill. */
function drawSung(
  r: KaraokeRenderer, ctx: Ctx2D, g: Glyph, k: number, fill: Fill, halo: number, glow: boolean,
  font: string, spacing: string, q: number, res: number, shadowDrop: number,
): void {
  const text = r.style.text;
  if (k > 0 && text.sungStroke) {
    const s = r.halo.stroke(g, HaloKind.SungStroke, font, spacing, q, k, text.sungStroke, res);
    if (s) sprite(ctx, s, g.x, 0, 1);
  }
  if (halo > 0) {
    const paint = r.paint!;
    const s = glow
      ? r.halo.text(g, HaloKind.Glow, font, spacing, "left", q, halo, paint.glowColor, res, Infinity)
      : r.halo.text(g, HaloKind.Shadow, font, spacing, "left", q, halo, paint.shadowColor, res, Infinity);
    if (s) sprite(ctx, s, g.x, glow ? 0 : shadowDrop, 1);
  }
  ctx.fillStyle = fill;
  ctx.fillText(g.label, g.x, 0);
}

/** The "box" highlight: a box that opens under the word, with text that reads on it. */
function drawBox(r: KaraokeRenderer, ctx: Ctx2D, g: Glyph, q: number, t: number, halo: number): void {
  const paint = r.paint!;
  const x = g.x - 0.16 * q;
  const w = (g.w + 0.32 * q) * easeOut((t - g.start) / 0.12);
  if (halo > 0 && r.style.text.glow > 0) {
    const spr = r.scenery.glow(paint.glowSolid);
    if (spr) {
      const saved = ctx.globalAlpha;
      ctx.globalAlpha = saved * 0.9;
      ctx.drawImage(spr, x - halo, -0.72 * q - halo, w + 2 * halo, 1.44 * q + 2 * halo);
      ctx.globalAlpha = saved;
    }
  }
  ctx.fillStyle = paint.boxColor;
  ctx.beginPath();
  ctx.roundRect(x, -0.72 * q, w, 1.44 * q, 0.22 * q);
  ctx.fill();
  ctx.fillStyle = paint.boxText;
  ctx.fillText(g.label, g.x, 0);
}

/** Draws a kept picture at a word's anchor, at a share of the current opacity. */
export function sprite(ctx: Ctx2D, s: { canvas: CanvasImageSource; x: number; y: number; w: number; h: number }, x: number, dy: number, share: number): void {
  if (share !== 1) {
    const saved = ctx.globalAlpha;
    ctx.globalAlpha = saved * share;
    ctx.drawImage(s.canvas, x + s.x, dy + s.y, s.w, s.h);
    ctx.globalAlpha = saved;
  } else ctx.drawImage(s.canvas, x + s.x, dy + s.y, s.w, s.h);
}
