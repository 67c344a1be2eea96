// The cover image and the song's video as background: cover fit, blur and
// grey done on pixel data (see pixels.ts), then dimmed with the backdrop
// colour. The image is prepared once into a layer; the video every frame.
import type { Style } from "@/lib/model/schema";
import type { Ctx2D } from "../frame";
import { withAlpha } from "./kit";
import { blurPixels, grayscalePixels } from "./pixels";
import { type Surface, type SurfaceMaker, sourceSize } from "./surface";

export interface Placement {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Centred at max(W / width, H / height) × grow: the source covers the frame. */
export function coverPlacement(srcW: number, srcH: number, W: number, H: number, grow: number): Placement {
  const scale = Math.max(W / srcW, H / srcH) * grow;
  const w = srcW * scale;
  const h = srcH * scale;
  return { x: (W - w) / 2, y: (H - h) / 2, w, h };
}

/** How a softened source is drawn: the blur's standard deviation in frame pixels, and grey or not. */
export interface Softening {
  sigma: number;
  mono: boolean;
}

/**
 * Draws `src` at `at` onto `target` softened: into a workspace around the
 * frame (with a margin of three deviations so the edges blur like the
 * middle), shrunk by sigma / 2.5 because a wide blur keeps no fine detail,
 * blurred and greyed there, then drawn back at full size. Returns false when
 * no workspace could be made.
 */
export function drawSoftened(
  target: Ctx2D, src: CanvasImageSource, at: Placement, W: number, H: number, soft: Softening,
  workspace: (w: number, h: number) => Surface | null,
): boolean {
  const d = Math.max(1, Math.floor(soft.sigma / 2.5));
  const pad = Math.ceil(3 * soft.sigma);
  const ww = Math.ceil((W + 2 * pad) / d);
  const wh = Math.ceil((H + 2 * pad) / d);
  const work = workspace(ww, wh);
  if (!work) return false;
  const c = work.ctx;
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.globalAlpha = 1;
  c.globalCompositeOperation = "source-over";
  c.clearRect(0, 0, ww, wh);
  c.imageSmoothingEnabled = true;
  c.imageSmoothingQuality = "high";
  c.drawImage(src, (at.x + pad) / d, (at.y + pad) / d, at.w / d, at.h / d);
  const px = c.getImageData(0, 0, ww, wh);
  blurPixels(px, soft.sigma / d);
  if (soft.mono) grayscalePixels(px);
  c.putImageData(px, 0, 0);
  target.imageSmoothingEnabled = true;
  target.drawImage(work.canvas, 0, 0, ww, wh, -pad, -pad, ww * d, wh * d);
  return true;
}

/** The prepared cover image: the frame-sized layer, or null when there is nothing to show. */
export function prepareImageLayer(
  image: CanvasImageSource | null, style: Style, W: number, H: number, u: number, make: SurfaceMaker,
  workspace: (w: number, h: number) => Surface | null,
): Surface | null {
  const bg = style.background;
  if (!image || !bg.useMedia || !(W > 0) || !(H > 0)) return null;
  const { width, height } = sourceSize(image);
  if (!(width > 0) || !(height > 0)) return null;
  const layer = make(W, H);
  if (!layer) return null;
  const b = bg.blur * u;
  const at = coverPlacement(width, height, W, H, b > 0 ? 1.2 : 1);
  try {
    if (b > 0 || bg.mono) {
      if (!drawSoftened(layer.ctx, image, at, W, H, { sigma: b, mono: bg.mono }, workspace)) return null;
    } else {
      layer.ctx.drawImage(image, at.x, at.y, at.w, at.h);
    }
  } catch {
    return null; // an image that cannot be decoded shows no layer
  }
  layer.ctx.globalAlpha = bg.dim;
  layer.ctx.fillStyle = withAlpha(bg.color, 1);
  layer.ctx.fillRect(0, 0, W, H);
  layer.ctx.globalAlpha = 1;
  return layer;
}

/** One video frame as background, under the camera; false when it has no size. */
export function drawVideoFrame(
  ctx: Ctx2D, video: CanvasImageSource, style: Style, W: number, H: number, u: number,
  workspace: (w: number, h: number) => Surface | null,
): boolean {
  const { width, height } = sourceSize(video);
  if (!(width > 0) || !(height > 0)) return false;
  const bg = style.background;
  const b = bg.videoBlur * u;
  const at = coverPlacement(width, height, W, H, b > 0 ? 1.1 : 1);
  try {
    if (b > 0) {
      if (!drawSoftened(ctx, video, at, W, H, { sigma: b, mono: bg.mono }, workspace)) return false;
    } else {
      ctx.drawImage(video, at.x, at.y, at.w, at.h);
      if (bg.mono) greyOver(ctx, at);
    }
  } catch {
    return false;
  }
  if (bg.videoDim > 0) {
    const alpha = ctx.globalAlpha;
    ctx.globalAlpha = alpha * bg.videoDim;
    ctx.fillStyle = withAlpha(bg.color, 1);
    ctx.fillRect(0, 0, W, H);
    ctx.globalAlpha = alpha;
  }
  return true;
}

/**
 * Greys what lies under `at` with the "saturation" blend of a grey: every
 * frame of a sharp video, where reading its pixels back would cost ten times
 * more. The grey level is the blend's luminosity (0.3 R + 0.59 G + 0.11 B).
 */
export function greyOver(ctx: Ctx2D, at: Placement): void {
  const op = ctx.globalCompositeOperation;
  ctx.globalCompositeOperation = "saturation";
  ctx.fillStyle = "#808080";
  ctx.fillRect(at.x, at.y, at.w, at.h);
  ctx.globalCompositeOperation = op;
}
