// The six lyric layouts ("scroll", "classic", "duet", "single", "reveal",
// "word"): which rows are on screen, where, how large and how opaque, the
// spacing they share and the countdown bar before a row after a long gap.
import type { KaraokeRenderer } from "./renderer";
import type { LyricRow } from "./rows";
import { clamp01, easeOut } from "./shared";
import { HaloKind } from "./halo";
import { rowX, sungFill, sprite, type Align } from "./row";

export function anchorY(r: KaraokeRenderer): number {
  const H = r.scene?.height ?? 0;
  const pos = r.style.text.position;
  return pos === "top" ? 0.24 * H : pos === "bottom" ? 0.78 * H : H / 2;
}

function hasRoman(r: KaraokeRenderer): boolean {
  if (!r.style.text.roman) return false;
  for (let i = 0; i < r.rows.length; i++) if (r.rows[i]!.roman) return true;
  return false;
}

/** Extra room between rows for romanized lines and for the ball's arc. */
export function lineExtra(r: KaraokeRenderer): number {
  const text = r.style.text;
  const roman = hasRoman(r);
  const rx = roman ? 0.35 + 1.1 * text.romanScale : 0;
  const c = roman ? 0.78 + 1.1 * text.romanScale : 0.75;
  const b = r.style.effects.ball ? Math.max(0, 1.86 + c - text.lineHeight - rx) : 0;
  return text.size * r.u * (rx + b);
}

export function lineStep(r: KaraokeRenderer): number {
  const text = r.style.text;
  return text.size * text.lineHeight * r.u + lineExtra(r);
}

export function drawScroll(r: KaraokeRenderer, t: number, E: number): void {
  const rows = r.rows;
  const a = r.activeRow(t);
  const S = lineStep(r);
  const Y = anchorY(r);
  const F = sungFill(r, t);
  const H = r.scene!.height;
  const c = Math.max(0, a - 4);
  let P = c;
  for (let k = c + 1; k <= a; k++) P += easeOut((t - rows[k - 1]!.end) / 0.5);
  const lastIndex = Math.min(rows.length - 1, a + 5);
  for (let i = Math.max(0, a - 5); i <= lastIndex; i++) {
    const y = Y + (i - P) * S;
    const delta = Math.abs(i - P);
    const edge = H > 0 ? clamp01(Math.min(y, H - y) / (0.12 * H)) : 0;
    const opacity = Math.max(0.14, 1 - 0.3 * delta) * E * edge;
    r.drawRow(rows[i]!, y, opacity, 1 - 0.12 * Math.min(delta, 1), t, i === a, F);
  }
  const text = r.style.text;
  r.drawCountdown(t, rows[a]!, Y + (a - P) * S - 1.4 * text.size * r.u, text.align);
}

// Even rows take the upper slot, odd rows the lower; a duet sings them from either side.
const slotY = (i: number, Y: number, S: number) => (i % 2 === 0 ? Y - S / 2 : Y + S / 2);
const slotAlign = (i: number, duet: boolean, align: Align): Align => (duet ? (i % 2 === 0 ? "left" : "right") : align);

export function drawClassic(r: KaraokeRenderer, t: number, E: number, duet: boolean): void {
  const rows = r.rows;
  const a = r.activeRow(t);
  const S = lineStep(r);
  const Y = anchorY(r) - lineExtra(r) / 2;
  const F = sungFill(r, t);
  const text = r.style.text;
  const row = rows[a]!;
  const w = row.start + 0.15 * (row.end - row.start);
  r.drawRow(row, slotY(a, Y, S), E, 1, t, true, F, slotAlign(a, duet, text.align));
  if (a > 0 && t < w) r.drawRow(rows[a - 1]!, slotY(a - 1, Y, S), E, 1, t, true, F, slotAlign(a - 1, duet, text.align));
  else if (a + 1 < rows.length) {
    const p = a > 0 ? easeOut((t - w) / 0.3) : 1;
    r.drawRow(rows[a + 1]!, slotY(a + 1, Y, S) + (1 - p) * 12 * r.u, E * p, 1, t, true, F, slotAlign(a + 1, duet, text.align));
  }
  const align = slotAlign(a, duet, text.align);
  r.drawCountdown(t, row, slotY(a, Y, S), align, Math.max(40 * r.u, rowX(r, row, align) - 55 * r.u));
}

export function drawSingle(r: KaraokeRenderer, t: number, E: number, reveal: boolean): void {
  const rows = r.rows;
  const a = r.activeRow(t);
  const S = lineStep(r);
  const Y = anchorY(r);
  const F = sungFill(r, t);
  const text = r.style.text;
  const q = a > 0 ? easeOut((t - rows[a - 1]!.end) / 0.45) : 1;
  if (a > 0 && q < 1) r.drawRow(rows[a - 1]!, Y - 0.8 * q * S, (1 - q) * E, 1, t, true, F);
  if (reveal) r.drawRow(rows[a]!, Y, E, 1, t, true, F, text.align, true);
  else {
    r.drawRow(rows[a]!, Y + 0.85 * (1 - q) * S, E * (0.55 + 0.45 * q), 0.72 + 0.28 * q, t, true, F);
    const next = rows[a + 1];
    if (next) r.drawRow(next, Y + 0.85 * S, 0.55 * E * q, 0.72, t, false, F);
  }
  r.drawCountdown(t, rows[a]!, Y - 1.4 * text.size * r.u, text.align);
}

/** The current word of a row at t: the last one started, else the first. */
export function currentWord(row: LyricRow, t: number): number {
  let cur = 0;
  for (let i = 0; i < row.glyphs.length; i++) if (row.glyphs[i]!.start <= t) cur = i;
  return cur;
}

export function drawWord(r: KaraokeRenderer, t: number, E: number): void {
  const ctx = r.ctx;
  const scene = r.scene!;
  const text = r.style.text;
  const paint = r.paint!;
  const u = r.u;
  const a = r.activeRow(t);
  const row = r.rows[a]!;
  const Y = anchorY(r);
  const F = sungFill(r, t);
  const index = currentWord(row, t);
  const g = row.glyphs[index]!;
  const sung = t >= g.start;
  const m = sung ? easeOut((t - g.start) / 0.18) : 0;
  const B = 2.1 * text.size * u;
  const opacity = E * r.vis * (sung ? 0.4 + 0.6 * m : 0.35);
  const maxW = scene.width - 2 * r.margin();
  if (opacity > 0.001) {
    const sc = 0.86 + 0.14 * m;
    ctx.save();
    ctx.globalAlpha = opacity;
    ctx.translate(scene.width / 2, Y);
    ctx.scale(sc, sc);
    ctx.font = paint.bigFont;
    ctx.textBaseline = "middle";
    ctx.textAlign = "center";
    ctx.lineJoin = "round";
    if (text.stroke > 0) {
      ctx.strokeStyle = text.strokeColor;
      ctx.lineWidth = 3 * text.stroke * u;
      ctx.strokeText(g.bare, 0, 0, maxW);
    }
    const glow = sung && text.glow > 0;
    if (glow || text.shadow > 0) {
      const s = glow
        ? r.halo.text(g, HaloKind.BigGlow, paint.bigFont, "0px", "center", B, 1.5 * text.glow * u, paint.glowColor, 1, maxW)
        : r.halo.text(g, HaloKind.BigShadow, paint.bigFont, "0px", "center", B, 1.5 * text.shadow * u, paint.shadowColor, 1, maxW);
      if (s) sprite(ctx, s, 0, 0, sung ? 1 : text.idleOpacity);
    }
    if (sung) ctx.fillStyle = text.gradient ? r.rampAt(0.2 + 0.15 * (index % 5)) : F;
    else ctx.fillStyle = paint.idle;
    ctx.fillText(g.bare, 0, 0, maxW);
    ctx.restore();
  }
  r.drawRow(row, Y + 0.95 * B, 0.85 * E, 0.5, t, true, F, "center");
  r.drawCountdown(t, row, Y - 0.9 * B, "center");
}

export function drawCountdown(r: KaraokeRenderer, t: number, row: LyricRow, y: number, align: Align, x?: number): void {
  if (!r.style.effects.countdown || !(row.cue > 0)) return;
  const left = row.start - t;
  if (!(left > 0 && left <= row.cue)) return;
  const u = r.u;
  const W = r.scene!.width;
  const cx = x ?? (align === "left" ? r.margin() + 30 * u : align === "right" ? W - r.margin() - 30 * u : W / 2);
  const ctx = r.ctx;
  const x0 = cx - 42 * u;
  const h = 8 * u;
  ctx.fillStyle = r.paint!.countdownTrack;
  ctx.beginPath();
  ctx.roundRect(x0, y - h / 2, 84 * u, h, h / 2);
  ctx.fill();
  ctx.fillStyle = r.rampAt(0.5);
  ctx.beginPath();
  ctx.roundRect(x0, y - h / 2, Math.max(8 * u, 84 * u * (1 - left / row.cue)), h, h / 2);
  ctx.fill();
}
