// The round visualizers: "ring", "orb", "pulse", "dots" and "halo".
import { clamp01, withAlpha } from "../scenery/kit";
import { type VisualizerInput, circlePath, levelAt, smoothClosedCurve, strokeLine, vizY } from "./input";

const TAU = 2 * Math.PI;

export function drawRing(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, K, t } = v;
  const cx = v.W / 2;
  const cy = v.H / 2;
  const R = 400 * u * Z * (0.55 + 0.45 * eps) + 26 * u * K;
  const L = 130 * u * Z * I;
  const drift = 0.08 * Math.sin(0.08 * t);
  ctx.translate(cx, cy);
  ctx.rotate(-0.85 * Math.PI * (1 - eps));
  ctx.lineCap = "round";
  strokeCircle(v, 0, 0, R, withAlpha(v.style.text.idle, 0.12 * eps), 1.5 * u);
  if (K > 0.02) {
    const k = Math.min(1, K);
    strokeCircle(v, 0, 0, R + 90 * u * (1 - k), v.rampAt(0.5, 0.45 * k), (2 + 4 * K) * u);
  }
  ctx.lineWidth = 5 * u * Z;
  for (let b = 0; b < 64; b++) {
    const lambda = clamp01(1.5 * eps - (0.5 * b) / 64);
    if (lambda <= 0) continue;
    const level = v.bars[b]!;
    const length = 6 * u + level * L * (1 + 0.5 * K);
    ctx.strokeStyle = v.rampAt(b / 63 + drift, (0.4 + 0.6 * level) * lambda);
    for (let side = -1; side <= 1; side += 2) {
      const a = -Math.PI / 2 + (side * Math.PI * b) / 63;
      const c = Math.cos(a);
      const s = Math.sin(a);
      strokeLine(ctx, c * R, s * R, c * (R + length), s * (R + length));
    }
  }
}

const orbX = new Float64Array(48);
const orbY = new Float64Array(48);
const orbH = new Float64Array(48);

export function drawOrb(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, B, K, t } = v;
  const cx = v.W / 2;
  const cy = vizY(v);
  const R = 230 * u * Z * (0.6 + 0.4 * eps) * (1 + 0.15 * B);
  const D = 70 * u * Z * I * eps;
  for (let j = 0; j < 48; j++) orbH[j] = levelAt(v, 1 - Math.abs((2 * j) / 48 - 1), 0.6);
  ctx.globalCompositeOperation = "lighter";
  // The glow is transparent beyond 2.2 R, so filling its square only is the same picture.
  const glow = ctx.createRadialGradient(cx, cy, 0.3 * R, cx, cy, 2.2 * R);
  glow.addColorStop(0, v.rampAt(0.5, 0.18 + 0.15 * K));
  glow.addColorStop(1, v.rampAt(0.5, 0));
  ctx.fillStyle = glow;
  fillSquareOnCanvas(v, cx, cy, 2.2 * R);
  ctx.lineWidth = 1.5 * u;
  for (let l = 0; l < 3; l++) {
    const psi = t * (0.12 + 0.07 * l) * (l % 2 === 0 ? 1 : -1);
    const base = R * (1 - 0.1 * l);
    const depth = D * (1 - 0.3 * l);
    for (let j = 0; j < 48; j++) {
      const s = (orbH[(j + 47) % 48]! + 2 * orbH[j]! + orbH[(j + 1) % 48]!) / 4;
      const a = (TAU * j) / 48 + psi;
      const r = base + s * depth;
      orbX[j] = cx + Math.cos(a) * r;
      orbY[j] = cy + Math.sin(a) * r;
    }
    const fill = ctx.createRadialGradient(cx, cy, 0, cx, cy, Math.max(0, 1.3 * R));
    fill.addColorStop(0, v.rampAt(0.4 * l, 0));
    fill.addColorStop(0.75, v.rampAt(0.2 + 0.35 * l, 0.08));
    fill.addColorStop(1, v.rampAt(0.4 + 0.3 * l, 0.22));
    ctx.beginPath();
    smoothClosedCurve(ctx, orbX, orbY, 48);
    ctx.fillStyle = fill;
    ctx.fill();
    ctx.strokeStyle = v.rampAt(0.45 * l, 0.5 * eps);
    ctx.stroke();
  }
}

function strokeCircle(v: VisualizerInput, x: number, y: number, r: number, color: string, width: number): void {
  v.ctx.strokeStyle = color;
  v.ctx.lineWidth = width;
  v.ctx.beginPath();
  circlePath(v.ctx, x, y, r);
  v.ctx.stroke();
}

/** Fills the square of half-side r about (x, y), cut to the canvas. */
function fillSquareOnCanvas(v: VisualizerInput, x: number, y: number, r: number): void {
  const x0 = Math.max(0, x - r);
  const y0 = Math.max(0, y - r);
  const x1 = Math.min(v.W, x + r);
  const y1 = Math.min(v.H, y + r);
  if (x1 > x0 && y1 > y0) v.ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
}

export function drawPulse(v: VisualizerInput): void {
  const { ctx, u, Z, eps, B, K, t } = v;
  const cx = v.W / 2;
  const cy = vizY(v);
  const R = 170 * u * Z * (0.7 + 0.3 * eps);
  for (let n = 0; n < 6; n++) {
    const r = R * (1 + 0.3 * n) + 34 * u * B * (1 + 0.4 * n) + 5 * u * Math.sin(0.7 * t + 1.3 * n);
    strokeCircle(v, cx, cy, r, v.rampAt(n / 5, (0.55 - 0.08 * n) * eps), (n === 0 ? 2 : 1.2) * u);
  }
  if (K > 0.03) {
    const k = Math.min(1, K);
    strokeCircle(v, cx, cy, R * (1 + 1.8 * (1 - k)), v.rampAt(0.5, 0.5 * k), (1 + 3 * k) * u);
  }
  ctx.globalCompositeOperation = "lighter";
  const core = ctx.createRadialGradient(cx, cy, 0, cx, cy, 0.9 * R);
  core.addColorStop(0, v.rampAt(0.5, 0.35 + 0.3 * B));
  core.addColorStop(1, v.rampAt(0.5, 0));
  ctx.fillStyle = core;
  ctx.fillRect(cx - R, cy - R, 2 * R, 2 * R);
}

// Dots at one step j share their colour and never touch (spokes lie further
// apart than a dot is wide), so each step is one path and one fill.
const spokeCos = new Float64Array(96);
const spokeSin = new Float64Array(96);
const spokeDots = new Int32Array(96);

export function drawDots(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, t } = v;
  const cx = v.W / 2;
  const cy = vizY(v);
  const R = 300 * u * Z * (0.6 + 0.4 * eps);
  const spacing = 13 * u * Z;
  let most = 0;
  for (let k = 0; k < 96; k++) {
    const a = (TAU * k) / 96 + 0.22 * t;
    spokeCos[k] = Math.cos(a);
    spokeSin[k] = Math.sin(a);
    spokeDots[k] = Math.round(8 * levelAt(v, 1 - Math.abs((2 * k) / 96 - 1), 0.8) * I * eps);
    most = Math.max(most, spokeDots[k]!);
  }
  for (let j = 0; j <= most; j++) {
    const r = R + spacing * j;
    const size = 3.2 * u * Z * (1 - 0.07 * j);
    ctx.beginPath();
    for (let k = 0; k < 96; k++) if (spokeDots[k]! >= j) circlePath(ctx, cx + spokeCos[k]! * r, cy + spokeSin[k]! * r, size);
    ctx.fillStyle = v.rampAt(j / 8, j === 0 ? 0.35 : 1 - j / 10);
    ctx.fill();
  }
}

export function drawHalo(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, B } = v;
  const cx = v.W / 2;
  const cy = vizY(v);
  const R = 150 * u * Z * (0.7 + 0.3 * eps) * (1 + 0.1 * B);
  ctx.save();
  ctx.globalCompositeOperation = "lighter";
  const glow = ctx.createRadialGradient(cx, cy, 0, cx, cy, 2.4 * R);
  glow.addColorStop(0, v.rampAt(1, 0.5 * eps));
  glow.addColorStop(0.35, v.rampAt(0.6, 0.22 * eps));
  glow.addColorStop(1, v.rampAt(0, 0));
  ctx.fillStyle = glow;
  fillSquareOnCanvas(v, cx, cy, 2.4 * R);
  ctx.restore();
  ctx.lineWidth = 1.3 * u * Z;
  ctx.lineCap = "round";
  const r0 = 1.2 * R;
  // Rays on one band share their level, so their colour and length: each
  // band's rays are one path and one stroke (they never touch).
  for (let k = 0; k < 180; k++) rayBand[k] = Math.min(63, Math.floor((1 - Math.abs((2 * k) / 180 - 1)) * 64 * 0.7));
  for (let band = 0; band < 64; band++) {
    const f = v.bars[band]!;
    const r1 = r0 + (14 * u + 170 * u * Z * I * f) * eps;
    let any = false;
    for (let k = 0; k < 180; k++) {
      if (rayBand[k] !== band) continue;
      if (!any) ctx.beginPath();
      any = true;
      const a = (TAU * k) / 180 + 0.04 * v.t;
      const c = Math.cos(a);
      const s = Math.sin(a);
      ctx.moveTo(cx + c * r0, cy + s * r0);
      ctx.lineTo(cx + c * r1, cy + s * r1);
    }
    if (!any) continue;
    ctx.strokeStyle = v.rampAt(0.3 + 0.7 * f, 0.2 + 0.6 * f);
    ctx.stroke();
  }
}

const rayBand = new Int32Array(180);
