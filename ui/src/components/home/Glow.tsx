// The warm glow above the home screen's title. It is drawn once, small, on a
// canvas the page stretches over the top of the screen: painted as CSS
// gradients under a fading mask it cost the first frame about 45 ms of
// software painting, the stretched canvas a few. Every horizontal measure is
// a fraction of the width, so stretching keeps the shapes.
import { useLayoutEffect, useRef } from "react";

/** The glow's height on screen, in CSS pixels. */
export const GLOW_HEIGHT = 620;
// Canvas pixels: the glow is smooth, so a fifth of its height is plenty.
export const CANVAS_WIDTH = 240;
export const CANVAS_SCALE = 5;

type Light = { x: number; y: number; rx: number; ry: number; rgb: string; alpha: number };
// Centres and horizontal radii as fractions of the width; the rest in CSS px.
// Each light fades out by 70% of its radius.
export const LIGHTS: readonly Light[] = [
  { x: 0.72, y: -60, rx: 0.35, ry: 300, rgb: "232,121,58", alpha: 0.16 },
  { x: 0.28, y: -60, rx: 0.35, ry: 300, rgb: "255,226,175", alpha: 0.14 },
  { x: 0.5, y: -120, rx: 0.6, ry: 420, rgb: "232,121,58", alpha: 0.3 },
];

/** Draws the lights, bottom first, and fades the whole to nothing at the bottom. */
export function drawGlow(ctx: CanvasRenderingContext2D, width: number, height: number, scale: number): void {
  ctx.clearRect(0, 0, width, height);
  for (const light of LIGHTS) {
    const rx = light.rx * width;
    const squash = light.ry / scale / rx;
    ctx.setTransform(1, 0, 0, squash, 0, 0);
    const cx = light.x * width;
    const cy = light.y / scale / squash;
    const fill = ctx.createRadialGradient(cx, cy, 0, cx, cy, rx);
    fill.addColorStop(0, `rgba(${light.rgb},${light.alpha})`);
    fill.addColorStop(0.7, `rgba(${light.rgb},0)`);
    ctx.fillStyle = fill;
    ctx.fillRect(0, 0, width, height / squash);
  }
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  const fade = ctx.createLinearGradient(0, 0, 0, height);
  fade.addColorStop(0, "#000");
  fade.addColorStop(1, "rgba(0,0,0,0)");
  ctx.globalCompositeOperation = "destination-in";
  ctx.fillStyle = fade;
  ctx.fillRect(0, 0, width, height);
  ctx.globalCompositeOperation = "source-over";
}

export function Glow() {
  const canvas = useRef<HTMLCanvasElement>(null);
  useLayoutEffect(() => {
    const ctx = canvas.current?.getContext("2d");
    if (ctx) drawGlow(ctx, CANVAS_WIDTH, GLOW_HEIGHT / CANVAS_SCALE, CANVAS_SCALE);
  }, []);
  return (
    <canvas
      ref={canvas}
      aria-hidden
      width={CANVAS_WIDTH}
      height={GLOW_HEIGHT / CANVAS_SCALE}
      className="pointer-events-none absolute inset-x-0 top-0 w-full"
      style={{ height: GLOW_HEIGHT }}
    />
  );
}
