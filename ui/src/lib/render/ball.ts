// The bouncing ball: where it is at a time (following the hops over the
// rows drawn this frame) and how it is drawn, with a fading trail of eight
// ghost balls behind it.
import type { KaraokeRenderer, Placed } from "./renderer";
import type { Hop } from "./hops";
import { arc, hopAt, travel } from "./hops";
import { applyX, applyY } from "./matrix";

export interface BallPoint {
  x: number;
  y: number;
  target: Placed | null;
}

export const TRAIL = 8;
export const TRAIL_STEP = 0.022;

function placedOf(r: KaraokeRenderer, hop: Hop): Placed | null {
  for (let i = 0; i < r.placedCount; i++) if (r.placed[i]!.row === hop.row) return r.placed[i]!;
  return null;
}

// The spot of a hop, written here: numbers in a typed array are stored as
// they are, where module variables would box each new value.
const spot = new Float64Array(2);

function spotOf(r: KaraokeRenderer, hop: Hop, target: Placed, p: number): void {
  const own = placedOf(r, hop);
  let x = hop.g.x + hop.g.w / 2;
  const y = -0.95 * p;
  const m = own ? own.m : target.m;
  if (!own && target.row) x += target.anchor * (target.row.width - hop.row.width);
  spot[0] = applyX(m, x, y);
  spot[1] = applyY(m, x, y);
}

/** The ball at t over this frame's placed rows, written into `out`; null when no row was placed. */
export function ballAt(r: KaraokeRenderer, t: number, out: BallPoint): BallPoint | null {
  const hops = r.hops;
  if (hops.length === 0 || r.placedCount === 0 || !r.scene) return null;
  const h = hopAt(hops, t);
  const target = placedOf(r, hops[h]!) ?? r.placed[0]!;
  const p = r.style.text.size * r.u;
  const from = Math.max(0, h - TRAIL);
  spotOf(r, hops[from]!, target, p);
  let x = spot[0]!;
  let y = spot[1]!;
  let lift = 0;
  for (let j = from + 1; j <= h; j++) {
    const hop = hops[j]!;
    spotOf(r, hops[j - 1]!, target, p);
    const px = spot[0]!;
    const py = spot[1]!;
    spotOf(r, hop, target, p);
    const tau = t - hop.launch;
    const k = travel(tau, hop.dur);
    x += (spot[0]! - px) * k;
    y += (spot[1]! - py) * k;
    lift += hop.lift * arc(tau, hop.dur);
  }
  const scale = Math.hypot(target.m.a, target.m.b);
  out.x = x;
  out.y = y - Math.max(0, lift) * 0.5 * p * scale;
  out.target = target;
  return out;
}

export function drawBall(r: KaraokeRenderer, t: number): void {
  const first = ballAt(r, t, r.ballPoint);
  if (!first || !first.target || !(first.target.alpha > 0.001)) return;
  const ctx = r.ctx;
  const text = r.style.text;
  const u = r.u;
  const paint = r.paint!;
  const rho = Math.max(4 * u, 0.16 * text.size * u);
  const fill = r.sungFill(t);
  ctx.save();
  ctx.fillStyle = fill;
  for (let n = TRAIL; n >= 1; n--) {
    const ghost = ballAt(r, t - TRAIL_STEP * n, r.ballPoint);
    if (!ghost || !ghost.target) continue;
    const m = ghost.target.m;
    const share = 1 - n / 9;
    ctx.globalAlpha = ghost.target.alpha * share * share * 0.6;
    ctx.setTransform(m.a, m.b, m.c, m.d, ghost.x, ghost.y);
    ctx.beginPath();
    ctx.arc(0, 0, rho * (0.45 + 0.55 * share), 0, Math.PI * 2);
    ctx.fill();
  }
  const ball = ballAt(r, t, r.ballPoint)!;
  const target = ball.target!;
  const m = target.m;
  ctx.globalAlpha = target.alpha;
  ctx.setTransform(m.a, m.b, m.c, m.d, ball.x, ball.y);
  const glow = text.glow > 0;
  const blur = (glow ? text.glow : text.shadow) * u;
  if (blur > 0) {
    const color = glow ? paint.glowSolid : "#000000";
    const spr = r.scenery.glow(color);
    if (spr) {
      const rr = rho + blur;
      const drop = glow ? 0 : 0.2 * text.shadow * u;
      ctx.globalAlpha = target.alpha * (glow ? 0.9 : 0.75);
      ctx.drawImage(spr, -rr, -rr + drop, 2 * rr, 2 * rr);
      ctx.globalAlpha = target.alpha;
    }
  }
  ctx.beginPath();
  ctx.arc(0, 0, rho, 0, Math.PI * 2);
  if (text.stroke > 0) {
    ctx.strokeStyle = text.sungStroke ?? text.strokeColor;
    ctx.lineWidth = 2 * text.stroke * u;
    ctx.stroke();
  }
  ctx.fillStyle = fill;
  ctx.fill();
  ctx.restore();
}
