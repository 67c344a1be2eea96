// Lightning on the analysis's strikes: each strike flashes for 0.22 s with
// bolts from its own generator (seed index × 7919 + 13), so every frame of
// one flash shows the same bolts.
import type { FrameContext } from "../frame";
import { Mulberry32 } from "./kit";

export const FLASH = 0.22;
const ROUNDS = 6;
const POINTS = (1 << ROUNDS) + 1; // 65 points, 64 segments
const rng = new Mulberry32(0);
const xs = new Float64Array(POINTS);
const ys = new Float64Array(POINTS);
const tmpX = new Float64Array(POINTS);
const tmpY = new Float64Array(POINTS);

/** The index of the first strike at or after `from` (bisection over the ascending times). */
export function firstStrikeFrom(strikes: ArrayLike<number>, from: number): number {
  let lo = 0;
  let hi = strikes.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (strikes[mid]! < from) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

export function drawLightning(f: FrameContext, strikes: ArrayLike<number> | null | undefined): void {
  if (!strikes || strikes.length === 0) return;
  const t = f.t;
  const { ctx } = f;
  ctx.save();
  ctx.globalCompositeOperation = "lighter";
  ctx.lineCap = "round";
  ctx.lineJoin = "round";
  for (let i = firstStrikeFrom(strikes, t - FLASH); i < strikes.length && strikes[i]! <= t; i++) {
    const strength = 1 - (t - strikes[i]!) / FLASH;
    rng.reseed(i * 7919 + 13);
    const bolts = rng.next() < 0.45 ? 2 : 1;
    for (let b = 0; b < bolts; b++) drawBolt(f, strength);
  }
  ctx.restore();
}

function drawBolt(f: FrameContext, strength: number): void {
  const { ctx, width: W, height: H, u } = f;
  const reach = 0.7 * Math.max(W, H);
  const alpha = 2 * Math.PI * rng.next();
  const beta = alpha + Math.PI + 1.4 * (rng.next() - 0.5);
  xs[0] = W / 2 + Math.cos(alpha) * reach;
  ys[0] = H / 2 + Math.sin(alpha) * reach;
  xs[1] = W / 2 + Math.cos(beta) * reach;
  ys[1] = H / 2 + Math.sin(beta) * reach;
  let n = 2;
  for (let round = 0; round < ROUNDS; round++) {
    let m = 0;
    for (let s = 0; s < n - 1; s++) {
      const x0 = xs[s]!;
      const y0 = ys[s]!;
      const dx = xs[s + 1]! - x0;
      const dy = ys[s + 1]! - y0;
      const length = Math.hypot(dx, dy) || 1;
      const shift = (rng.next() - 0.5) * 0.4 * length;
      tmpX[m] = x0;
      tmpY[m++] = y0;
      tmpX[m] = x0 + dx / 2 - (dy / length) * shift;
      tmpY[m++] = y0 + dy / 2 + (dx / length) * shift;
    }
    tmpX[m] = xs[n - 1]!;
    tmpY[m++] = ys[n - 1]!;
    for (let i = 0; i < m; i++) {
      xs[i] = tmpX[i]!;
      ys[i] = tmpY[i]!;
    }
    n = m;
  }
  const w = (1.5 + 2 * rng.next()) * u;
  ctx.beginPath();
  ctx.moveTo(xs[0]!, ys[0]!);
  for (let i = 1; i < n; i++) ctx.lineTo(xs[i]!, ys[i]!);
  ctx.strokeStyle = f.rampAt(0.45, 0.1 * strength);
  ctx.lineWidth = 9 * w;
  ctx.stroke();
  ctx.strokeStyle = `rgba(255, 245, 220, ${0.85 * strength})`;
  ctx.lineWidth = w;
  ctx.stroke();
}
