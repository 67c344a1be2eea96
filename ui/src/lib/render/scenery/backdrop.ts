// The backdrop: one colour when `color` equals `color2`, else a radial or a
// linear gradient between them; and the glow sprites used by the ambience.
import type { Style } from "@/lib/model/schema";
import type { Ctx2D } from "../frame";
import { withAlpha } from "./kit";
import type { Surface, SurfaceMaker } from "./surface";

export function isFlatBackdrop(style: Style): boolean {
  return style.background.color.toLowerCase() === style.background.color2.toLowerCase();
}

export function paintBackdrop(ctx: Ctx2D, style: Style, W: number, H: number): void {
  const bg = style.background;
  if (isFlatBackdrop(style)) {
    ctx.fillStyle = withAlpha(bg.color, 1);
  } else {
    const g = bg.radial
      ? ctx.createRadialGradient(W / 2, 0.42 * H, 0, W / 2, 0.42 * H, 0.6 * Math.hypot(W, H))
      : ctx.createLinearGradient(0, 0, 0.3 * W, H);
    g.addColorStop(0, withAlpha(bg.color, 1));
    g.addColorStop(1, withAlpha(bg.color2, 1));
    ctx.fillStyle = g;
  }
  ctx.fillRect(0, 0, W, H);
}

export const GLOW_SIZE = 256;

/** A 256 × 256 radial glow of one colour, opaque in the middle, clear at radius 128. */
export function makeGlow(color: string, make: SurfaceMaker): Surface | null {
  const s = make(GLOW_SIZE, GLOW_SIZE);
  if (!s) return null;
  const half = GLOW_SIZE / 2;
  const g = s.ctx.createRadialGradient(half, half, 0, half, half, half);
  g.addColorStop(0, withAlpha(color, 1));
  g.addColorStop(1, withAlpha(color, 0));
  s.ctx.fillStyle = g;
  s.ctx.fillRect(0, 0, GLOW_SIZE, GLOW_SIZE);
  return s;
}
