// The flat effects laid over the finished frame, outside the camera:
// vignette and letterbox bars; and the letterbox bar height.
import type { FrameContext } from "../frame";

/** Each bar's height: a 2.39 : 1 picture on a landscape canvas, 7% of the height otherwise. */
export function letterboxBar(W: number, H: number): number {
  return W > H ? Math.max(0, (H - W / 2.39) / 2) : 0.07 * H;
}

export function drawLetterbox(f: FrameContext): void {
  const bar = letterboxBar(f.width, f.height);
  if (!(bar > 0)) return;
  f.ctx.fillStyle = "#000000";
  f.ctx.fillRect(0, 0, f.width, bar);
  f.ctx.fillRect(0, f.height - bar, f.width, bar);
}

/** The vignette: clear in the middle, black at 0.7 towards the corners. */
export function paintVignette(ctx: FrameContext["ctx"], W: number, H: number): void {
  const g = ctx.createRadialGradient(W / 2, H / 2, 0.35 * Math.min(W, H), W / 2, H / 2, 0.6 * Math.hypot(W, H));
  g.addColorStop(0, "rgba(0, 0, 0, 0)");
  g.addColorStop(1, "rgba(0, 0, 0, 0.7)");
  ctx.fillStyle = g;
  ctx.fillRect(0, 0, W, H);
}
