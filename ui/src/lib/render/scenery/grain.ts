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

export function drawGrain(f: FrameContext, pattern: CanvasPattern): void {
  const { ctx, width: W, height: H } = f;
  const [ox, oy] = grainShift(Number.isFinite(f.k) ? f.k : 0);
  const scale = Math.max(1, 1.4 * f.u);
  ctx.save();
  ctx.globalCompositeOperation = "overlay";
  ctx.globalAlpha = 0.1;
  ctx.fillStyle = pattern;
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.translate(ox, oy);
  ctx.fillRect(-ox, -oy, W / scale, H / scale);
  ctx.restore();
}
