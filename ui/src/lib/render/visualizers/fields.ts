// The seeded field visualizers, regenerated from their seeds every frame:
// "constellation" (seed 31) and "rain" (seed 97).
import { Mulberry32, clamp01 } from "../scenery/kit";
import { type VisualizerInput, levelAt, strokeLine } from "./input";

const rng = new Mulberry32(0);
const MAX_STARS = 110;
const starX = new Float64Array(MAX_STARS);
const starY = new Float64Array(MAX_STARS);
const starV = new Float64Array(MAX_STARS);

export function starCount(W: number, H: number): number {
  return Math.round(Math.min(MAX_STARS, (70 * W * H) / 2073600 + 40));
}

export function drawConstellation(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, B, t, W, H } = v;
  rng.reseed(31);
  const n = starCount(W, H);
  for (let i = 0; i < n; i++) {
    const x0 = rng.next() * W;
    const y0 = rng.next() * H;
    const phi = 2 * Math.PI * rng.next();
    const x = x0 + 30 * u * Math.sin(0.05 * t + phi);
    starX[i] = x;
    starY[i] = y0 + 20 * u * Math.cos(0.04 * t + phi);
    starV[i] = W > 0 ? levelAt(v, x / W, 0.8) : 0;
  }
  const L = 220 * u * Z;
  const L2 = L * L;
  ctx.lineWidth = u;
  for (let i = 0; i < n; i++) {
    for (let j = i + 1; j < n; j++) {
      const dx = starX[j]! - starX[i]!;
      const dy = starY[j]! - starY[i]!;
      const d2 = dx * dx + dy * dy;
      if (d2 >= L2) continue;
      const alpha = (1 - Math.sqrt(d2) / L) * (0.08 + 0.35 * (starV[i]! + starV[j]!) * I) * eps;
      ctx.strokeStyle = v.rampAt(0.2 + (0.6 * starY[i]!) / (H || 1), alpha);
      strokeLine(ctx, starX[i]!, starY[i]!, starX[j]!, starY[j]!);
    }
  }
  ctx.globalCompositeOperation = "lighter";
  for (let i = 0; i < n; i++) {
    const level = starV[i]!;
    const sigma = (1.2 + 3.5 * level + 1.5 * B) * u * Z;
    const x = starX[i]!;
    const y = starY[i]!;
    const g = ctx.createRadialGradient(x, y, 0, x, y, 5 * sigma);
    g.addColorStop(0, v.rampAt(0.5 + 0.5 * level, 0.9 * eps));
    g.addColorStop(0.2, v.rampAt(0.5, 0.35 * eps));
    g.addColorStop(1, v.rampAt(0, 0));
    ctx.fillStyle = g;
    ctx.fillRect(x - 5 * sigma, y - 5 * sigma, 10 * sigma, 10 * sigma);
  }
}

export function dropCount(W: number): number {
  return Math.round((180 * W) / 1920 + 60);
}

export function drawRain(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, t, W, H } = v;
  rng.reseed(97);
  const n = dropCount(W);
  ctx.lineWidth = 1.3 * u * Z;
  ctx.lineCap = "round";
  for (let i = 0; i < n; i++) {
    const x0 = rng.next() * (W + 0.12 * H);
    const speed = (500 + 700 * rng.next()) * u;
    const length = (40 + 120 * rng.next()) * u * Z;
    const span = H + 2 * length;
    const raw = rng.next() * H + speed * t;
    const y = (span > 0 ? ((raw % span) + span) % span : 0) - length;
    const tone = rng.next();
    const x = x0 - 0.12 * y;
    const h = W > 0 ? levelAt(v, clamp01(x / W), 0.8) : 0;
    ctx.strokeStyle = v.rampAt(tone, (0.12 + 0.8 * h * I) * eps);
    strokeLine(ctx, x, y, x + 0.12 * length, y - length);
  }
}
