// Film grain: one 256 × 256 noise tile (seed 7), shared by every renderer,
// laid over the frame as a pattern that moves with the frame index.
import type { FrameContext } from "../frame";
import { Mulberry32 } from "./kit";
import type { Surface, SurfaceMaker } from "./surface";

export const GRAIN_SIZE = 256;

/** The tile's grey levels, row by row. */
export function grainLevels(): Uint8ClampedArray {
  const rng = new Mulberry32(7);
  const out = new Uint8ClampedArray(GRAIN_SIZE * GRAIN_SIZE);
  for (let i = 0; i < out.length; i++) out[i] = Math.round(128 + (rng.next() - 0.5) * 255);
  return out;
}

let tile: Surface | null = null;

/** The shared noise tile, made on first use. */
export function grainTile(make: SurfaceMaker): Surface | null {
  if (tile) return tile;
  const s = make(GRAIN_SIZE, GRAIN_SIZE);
  if (!s) return null;
  const levels = grainLevels();
  const img = s.ctx.createImageData(GRAIN_SIZE, GRAIN_SIZE);
  for (let i = 0; i < levels.length; i++) {
    img.data[4 * i] = levels[i]!;
    img.data[4 * i + 1] = levels[i]!;
    img.data[4 * i + 2] = levels[i]!;
    img.data[4 * i + 3] = 255;
  }
  s.ctx.putImageData(img, 0, 0);
  tile = s;
  return tile;
}

/** The pattern's shift for frame index k. */
export function grainShift(k: number): [number, number] {
  const m = (x: number) => ((x % GRAIN_SIZE) + GRAIN_SIZE) % GRAIN_SIZE;
  return [m(73 * k), m(151 * k)];
}

/** The grain's scale on a canvas of unit u. */
export const grainScale = (u: number) => Math.max(1, 1.4 * u);

/**
 * The tile drawn once at the grain's scale (a pattern drawn scaled, or at a
 * fractional offset, costs twice as much every frame in WebKitGTK).
 */
export function scaledGrainTile(make: SurfaceMaker, scale: number): Surface | null {
  const base = grainTile(make);
  if (!base) return null;
  const size = Math.round(GRAIN_SIZE * scale);
  if (size === GRAIN_SIZE) return base;
  const s = make(size, size);
  if (!s) return null;
  s.ctx.imageSmoothingEnabled = true;
  s.ctx.drawImage(base.canvas, 0, 0, size, size);
  return s;
}

/** Lays the pattern made from `scaledGrainTile(scale)` over the frame, shifted for frame index k. */
export function drawGrain(f: FrameContext, pattern: CanvasPattern, scale: number): void {
  const { ctx, width: W, height: H } = f;
  const [sx, sy] = grainShift(Number.isFinite(f.k) ? f.k : 0);
  const ox = Math.round(sx * scale);
  const oy = Math.round(sy * scale);
  ctx.save();
  ctx.globalCompositeOperation = "overlay";
  ctx.globalAlpha = 0.1;
  ctx.fillStyle = pattern;
  ctx.setTransform(1, 0, 0, 1, ox, oy);
  ctx.fillRect(-ox, -oy, W, H);
  ctx.restore();
}
