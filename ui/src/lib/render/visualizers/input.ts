// What every visualizer reads, taken from the frame once and made safe:
// levels outside 0…1 are clamped and NaN levels, times or envelopes read 0,
// so no canvas call sees a non-finite number.
import type { Style } from "@/lib/model/schema";
import type { Ctx2D, FrameContext } from "../frame";
import { clamp01, finite } from "../scenery/kit";

export interface VisualizerInput {
  ctx: Ctx2D;
  style: Style;
  W: number;
  H: number;
  u: number;
  M: number; // margin
  Z: number; // visualizer size
  I: number; // visualizer intensity
  eps: number; // visualizer envelope
  B: number; // bass × intensity
  K: number; // kick × intensity
  t: number;
  bars: Float32Array; // 64 levels, 0…1
  rampAt(p: number, alpha?: number): string;
  title: string;
  artist: string;
}

const BANDS = 64;

/** Fills `into` (reused every frame) from the frame. */
export function readInput(f: FrameContext, into: VisualizerInput): VisualizerInput {
  const vis = f.style.visualizer;
  into.ctx = f.ctx;
  into.style = f.style;
  into.W = finite(f.width);
  into.H = finite(f.height);
  into.u = finite(f.u);
  into.M = finite(f.margin);
  into.Z = finite(vis.size);
  into.I = finite(vis.intensity);
  into.eps = clamp01(finite(f.visualizerEnvelope));
  into.B = Math.max(0, finite(f.bass));
  into.K = Math.max(0, finite(f.kick));
  into.t = finite(f.t);
  const src = f.levels?.bars;
  for (let i = 0; i < BANDS; i++) into.bars[i] = clamp01(finite(src?.[i] ?? 0));
  into.rampAt = f.rampAt;
  into.title = f.scene.title ?? "";
  into.artist = f.scene.artist ?? "";
  return into;
}

export function emptyInput(): VisualizerInput {
  return {
    ctx: null as unknown as Ctx2D, style: null as unknown as Style, W: 0, H: 0, u: 0, M: 0, Z: 1, I: 1, eps: 1,
    B: 0, K: 0, t: 0, bars: new Float32Array(BANDS), rampAt: () => "rgba(0, 0, 0, 0)", title: "", artist: "",
  };
}

/** The band level at position p (0…1) with a reach limiting it to the lower spectrum. */
export function levelAt(v: VisualizerInput, p: number, reach = 0.75): number {
  return v.bars[Math.min(63, Math.floor(clamp01(p) * 64 * reach))]!;
}

/** The height of the centred visualizers: away from the lyrics. */
export function vizY(v: VisualizerInput): number {
  const pos = v.style.text.position;
  return pos === "bottom" ? 0.4 * v.H : pos === "top" ? 0.6 * v.H : 0.5 * v.H;
}

/** A full circle as a new sub-path; a negative radius draws a point. */
export function circlePath(ctx: Ctx2D, x: number, y: number, r: number): void {
  const rr = r > 0 ? r : 0;
  ctx.moveTo(x + rr, y);
  ctx.arc(x, y, rr, 0, 2 * Math.PI);
}

/** A new path from (x0, y0) to (x1, y1), stroked. */
export function strokeLine(ctx: Ctx2D, x0: number, y0: number, x1: number, y1: number): void {
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
  ctx.stroke();
}

/** Smooth closed curve through n points (xs, ys): quadratic curves between midpoints. */
export function smoothClosedCurve(ctx: Ctx2D, xs: Float64Array, ys: Float64Array, n: number): void {
  ctx.moveTo((xs[0]! + xs[1 % n]!) / 2, (ys[0]! + ys[1 % n]!) / 2);
  for (let i = 1; i <= n; i++) {
    const a = i % n;
    const b = (i + 1) % n;
    ctx.quadraticCurveTo(xs[a]!, ys[a]!, (xs[a]! + xs[b]!) / 2, (ys[a]! + ys[b]!) / 2);
  }
  ctx.closePath();
}
