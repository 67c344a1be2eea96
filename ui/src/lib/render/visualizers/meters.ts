// The meter visualizers: "bars", "blocks" and the corner "badge".
import { clamp01, familyList, withAlpha } from "../scenery/kit";
import { type VisualizerInput, levelAt, strokeLine } from "./input";

export function drawBars(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, K, W, H } = v;
  const slot = (W - 120 * u) / 128;
  const y0 = H - 70 * u;
  const full = 0.26 * H * Z * I;
  ctx.lineWidth = Math.max(1, 0.62 * slot);
  ctx.lineCap = "round";
  for (let a = 0; a < 128; a++) {
    const band = a < 64 ? 63 - a : a - 64;
    const level = v.bars[band]! * eps;
    const h = 4 * u + level * full * (1 + 0.3 * K);
    const x = 60 * u + slot * (a + 0.5);
    ctx.strokeStyle = v.rampAt(a / 127, 0.5 + 0.5 * level);
    strokeLine(ctx, x, y0, x, y0 - h);
    ctx.strokeStyle = v.rampAt(a / 127, 0.12);
    strokeLine(ctx, x, y0 + 10 * u, x, y0 + 10 * u + 0.3 * h);
  }
}

export function drawBlocks(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, W, H, M } = v;
  const c = (W - 2 * M) / 36;
  const h = (0.26 * H * Z) / 14;
  const yb = H - 60 * u;
  for (let r = 0; r < 36; r++) {
    const lit = levelAt(v, Math.abs(r / 35 - 0.5) * 2, 0.8) * 14 * I * eps;
    const x = M + r * c + 0.14 * c;
    for (let e = 0; e < 14; e++) {
      const f = clamp01(lit - e);
      ctx.fillStyle = v.rampAt(e / 13, f > 0 ? 0.25 + 0.7 * f : 0.06);
      ctx.fillRect(x, yb - (e + 1) * h + 0.14 * h, 0.72 * c, 0.72 * h);
    }
  }
}

const BADGE_BANDS = [2, 9, 20, 36] as const;

/** The song credit: the artist and the title, leaving out an empty one. */
export function credit(artist: string, title: string): string {
  return [artist, title].filter((s) => s.trim() !== "").join(" - ");
}

export function drawBadge(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, M, H } = v;
  const yb = H - 0.75 * M;
  ctx.fillStyle = withAlpha(v.style.text.idle, 1);
  for (let i = 0; i < BADGE_BANDS.length; i++) {
    const h = (10 + 110 * v.bars[BADGE_BANDS[i]!]! * I) * u * Z * eps;
    ctx.fillRect(M + i * 18 * u, yb - h, 15 * u, h);
  }
  const text = credit(v.artist, v.title);
  if (!text) return;
  ctx.font = `700 ${Math.round(40 * u * Z)}px ${familyList(v.style)}`;
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "left";
  ctx.fillText(text, M + 90 * u, yb - 4 * u);
}
