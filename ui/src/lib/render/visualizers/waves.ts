// The wave visualizers: "wave", "line" and "ribbon".
import type { Ctx2D } from "../frame";
import { makeSurface } from "../scenery/surface";
import { type VisualizerInput, levelAt } from "./input";

const waveD = new Float64Array(49);
const waveAmount = new Float64Array(49);

export function drawWave(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, B, t, W, H } = v;
  const yc = v.style.text.position === "center" ? 0.8 * H : 0.5 * H;
  const A = 150 * u * Z * I * eps;
  for (let j = 0; j <= 48; j++) waveD[j] = levelAt(v, Math.abs(j / 48 - 0.5) * 2, 0.7) * Math.sin((Math.PI * j) / 48);
  ctx.globalCompositeOperation = "lighter";
  for (let l = 0; l < 3; l++) {
    const r = 1 - 0.28 * l;
    const phi = t * (1.2 + 0.7 * l) + l;
    for (let j = 0; j <= 48; j++) {
      const wobble = 1 + 0.18 * Math.sin(0.45 * j + phi);
      waveAmount[j] = waveD[j]! * A * r * wobble + (2 + 6 * B) * u;
    }
    ctx.beginPath();
    for (let j = 0; j <= 48; j++) ctx.lineTo((W * j) / 48, yc - waveAmount[j]!);
    for (let j = 48; j >= 0; j--) ctx.lineTo((W * j) / 48, yc + waveAmount[j]!);
    ctx.closePath();
    ctx.fillStyle = waveFill(v, l);
    ctx.fill();
  }
}

function waveGradient(v: VisualizerInput, ctx: Ctx2D, l: number): CanvasGradient {
  const g = ctx.createLinearGradient(0, 0, v.W, 0);
  g.addColorStop(0, v.rampAt(0, 0));
  g.addColorStop(0.3, v.rampAt(0.2 + 0.2 * l, 0.35));
  g.addColorStop(0.7, v.rampAt(0.6 + 0.15 * l, 0.35));
  g.addColorStop(1, v.rampAt(1, 0));
  return g;
}

// The wave's gradients depend only on the palette and the width, so each is
// painted once into a one-pixel row and filled as a pattern repeated down
// the canvas: the same colours, at less than half the cost in WebKitGTK.
// One set per context, so a preview and an export drawing in turn keep theirs.
interface WaveFills {
  W: number;
  palette: string[];
  fills: (CanvasPattern | CanvasGradient)[];
}
const waveFills = new WeakMap<object, WaveFills>();

function waveFill(v: VisualizerInput, l: number): CanvasPattern | CanvasGradient {
  const p = v.style.palette;
  let cached = waveFills.get(v.ctx);
  if (!cached || cached.W !== v.W || cached.palette.some((c, i) => c !== p[i])) {
    cached = {
      W: v.W,
      palette: [...p],
      fills: [0, 1, 2].map((layer) => {
        const row = makeSurface(v.W, 1);
        if (!row) return waveGradient(v, v.ctx, layer);
        row.ctx.fillStyle = waveGradient(v, row.ctx, layer);
        row.ctx.fillRect(0, 0, v.W, 1);
        return v.ctx.createPattern(row.canvas, "repeat-y") ?? waveGradient(v, v.ctx, layer);
      }),
    };
    waveFills.set(v.ctx, cached);
  }
  return cached.fills[l]!;
}

const lineD = new Float64Array(129);

export function drawLine(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, W, H, M } = v;
  const pos = v.style.text.position;
  const yb = pos === "bottom" ? 0.56 * H : pos === "top" ? 0.78 * H : 0.83 * H;
  const A = 120 * u * Z * I * eps;
  for (let j = 0; j <= 128; j++) {
    lineD[j] = levelAt(v, Math.abs(j / 128 - 0.5) * 2) * Math.sin((Math.PI * j) / 128) ** 0.8;
  }
  for (let j = 1; j <= 127; j++) lineD[j] = (lineD[j - 1]! + 2 * lineD[j]! + lineD[j + 1]!) / 4;
  const g = ctx.createLinearGradient(M, 0, W - M, 0);
  g.addColorStop(0, v.rampAt(0, 0));
  g.addColorStop(0.2, v.rampAt(0.2, 0.9));
  g.addColorStop(0.5, v.rampAt(0.5, 1));
  g.addColorStop(0.8, v.rampAt(0.8, 0.9));
  g.addColorStop(1, v.rampAt(1, 0));
  ctx.strokeStyle = g;
  ctx.lineJoin = "round";
  const base = ctx.globalAlpha;
  ctx.globalAlpha = base * 0.25;
  ctx.lineWidth = 1.2 * u;
  ctx.beginPath();
  ctx.moveTo(M, yb);
  ctx.lineTo(W - M, yb);
  ctx.stroke();
  ctx.lineWidth = 2.2 * u * Z;
  ctx.globalAlpha = base;
  lineCurve(ctx, M, W - M, yb, A, 1);
  ctx.globalAlpha = base * 0.3;
  lineCurve(ctx, M, W - M, yb, A, -0.35);
  ctx.globalAlpha = base;
}

function lineCurve(ctx: Ctx2D, x0: number, x1: number, yb: number, A: number, sigma: number): void {
  const step = (x1 - x0) / 128;
  ctx.beginPath();
  ctx.moveTo(x0, yb);
  for (let j = 1; j <= 128; j++) {
    const xa = x0 + step * (j - 1);
    const xb = x0 + step * j;
    ctx.quadraticCurveTo(xa, yb - lineD[j - 1]! * A * sigma, (xa + xb) / 2, yb - ((lineD[j - 1]! + lineD[j]!) * A * sigma) / 2);
  }
  ctx.lineTo(x1, yb);
  ctx.stroke();
}

const ribbonMain = new Float64Array(65);
const ribbonSide = new Float64Array(65);

export function drawRibbon(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, B, t, W, H } = v;
  const yc = v.style.text.position === "center" ? 0.74 * H : 0.5 * H;
  ctx.globalCompositeOperation = "lighter";
  ctx.lineWidth = u;
  for (let s = 0; s < 4; s++) {
    const d = levelAt(v, s / 4 + 0.05, 0.6);
    const A = (40 + 170 * d * I) * u * Z * eps;
    for (let n = 0; n <= 64; n++) {
      const c = n / 64;
      ribbonMain[n] = yc + A * Math.sin(Math.PI * c * (1.4 + 0.35 * s) + t * (0.5 + 0.17 * s) + 1.7 * s);
      ribbonSide[n] = Math.sin(Math.PI * c + s);
    }
    for (let k = 0; k < 14; k++) {
      const o = 3.2 * u * Z * (k - 7) * (1 + B);
      ctx.strokeStyle = v.rampAt(s / 3, (0.08 + 0.22 * d) * (1 - Math.abs(k - 7) / 9));
      ctx.beginPath();
      for (let n = 0; n <= 64; n++) {
        const c = n / 64;
        const y = ribbonMain[n]! + 0.35 * A * Math.sin(3.1 * Math.PI * c - 0.33 * t + 0.08 * k) + o * ribbonSide[n]!;
        if (n === 0) ctx.moveTo(c * W, y);
        else ctx.lineTo(c * W, y);
      }
      ctx.stroke();
    }
  }
}
