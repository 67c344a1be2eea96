// The stand-in video frame video templates are previewed over: a warm dusk
// with hills, a tree and blurred lights, painted once on a 960 × 540 canvas.
import type { Ctx2D } from "@/lib/render";
import { blurPixels } from "@/lib/render/scenery/pixels";

export const DUSK_WIDTH = 960;
export const DUSK_HEIGHT = 540;

/** Paints the dusk scene onto a 960 × 540 context. */
export function paintDusk(ctx: Ctx2D): void {
  const sky = ctx.createLinearGradient(0, 0, 0, DUSK_HEIGHT);
  sky.addColorStop(0, "#1b2744");
  sky.addColorStop(0.55, "#b8684a");
  sky.addColorStop(0.62, "#e3a06b");
  sky.addColorStop(1, "#23161a");
  ctx.fillStyle = sky;
  ctx.fillRect(0, 0, DUSK_WIDTH, DUSK_HEIGHT);

  const glow = ctx.createRadialGradient(620, 320, 0, 620, 320, 260);
  glow.addColorStop(0, "rgba(255, 232, 190, 0.9)");
  glow.addColorStop(1, "rgba(255, 232, 190, 0)");
  ctx.fillStyle = glow;
  ctx.fillRect(0, 0, DUSK_WIDTH, DUSK_HEIGHT);

  ctx.fillStyle = "#1a1216";
  ctx.beginPath();
  ctx.moveTo(0, 380);
  for (let x = 0; x <= DUSK_WIDTH; x += 24) ctx.lineTo(x, 360 + 26 * Math.sin(0.012 * x) + 9 * Math.sin(0.041 * x));
  ctx.lineTo(DUSK_WIDTH, DUSK_HEIGHT);
  ctx.lineTo(0, DUSK_HEIGHT);
  ctx.closePath();
  ctx.fill();

  ctx.fillStyle = "#0e0a0d";
  ctx.fillRect(140, 250, 16, 150);
  for (const [x, y, rx, ry, turn] of [[148, 250, 60, 22, -0.3], [170, 238, 50, 16, 0.4]] as const) {
    ctx.beginPath();
    ctx.ellipse(x, y, rx, ry, turn, 0, Math.PI * 2);
    ctx.fill();
  }

  ctx.drawImage(blurredLights(), 0, 0);
}

/**
 * The 14 warm lights, blurred by 10 pixels on pixel data (a canvas filter
 * does nothing on some engines' canvases).
 */
function blurredLights(): OffscreenCanvas {
  const layer = new OffscreenCanvas(DUSK_WIDTH, DUSK_HEIGHT);
  const ctx = layer.getContext("2d") as OffscreenCanvasRenderingContext2D;
  for (let k = 0; k < 14; k++) {
    ctx.fillStyle = `rgba(255, ${190 + ((7 * k) % 50)}, 140, ${0.12 + 0.05 * (k % 3)})`;
    ctx.beginPath();
    ctx.arc((137 * k) % DUSK_WIDTH, 420 + ((53 * k) % 110), 12 + 7 * (k % 4), 0, Math.PI * 2);
    ctx.fill();
  }
  const pixels = ctx.getImageData(0, 0, DUSK_WIDTH, DUSK_HEIGHT);
  blurPixels(pixels, 10);
  ctx.putImageData(pixels, 0, 0);
  return layer;
}

let painted: HTMLCanvasElement | null = null;

/** The dusk frame, painted on first use and kept for the page's life. */
export function duskFrame(): HTMLCanvasElement {
  if (!painted) {
    const canvas = document.createElement("canvas");
    canvas.width = DUSK_WIDTH;
    canvas.height = DUSK_HEIGHT;
    paintDusk(canvas.getContext("2d", { alpha: false }) as CanvasRenderingContext2D);
    painted = canvas;
  }
  return painted;
}
