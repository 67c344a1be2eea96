// The preview's geometry: the largest stage of the project's aspect that fits
// its area (CSS pixels), and the canvas resolution behind it, held to at most
// 1.5 device pixels per CSS pixel and 1920 pixels on the longer side.

export interface Size {
  width: number;
  height: number;
}

export const MAX_PIXEL_RATIO = 1.5;
export const MAX_CANVAS_SIDE = 1920;

// Width ÷ ratio can land a hair under a whole number (1600 ÷ 16/9).
const floorish = (x: number) => Math.floor(x + 1e-9);

/** The largest rectangle of width/height `ratio` inside the area, in whole CSS pixels. */
export function stageSize(areaWidth: number, areaHeight: number, ratio: number): Size {
  const width = Math.max(0, floorish(Math.min(areaWidth, areaHeight * ratio)));
  return { width, height: Math.max(0, floorish(width / ratio)) };
}

/** Device pixels per CSS pixel for a stage of w × h on a display of ratio `dpr` (1 when unknown). */
export function canvasScale(width: number, height: number, dpr: number | null | undefined): number {
  const display = dpr && dpr > 0 ? dpr : 1;
  const side = Math.max(width, height);
  return Math.min(display, MAX_PIXEL_RATIO, side > 0 ? MAX_CANVAS_SIDE / side : MAX_PIXEL_RATIO);
}

/** The canvas's pixel size for a stage, each side rounded to the nearest pixel, and the scale used. */
export function canvasPixels(stage: Size, dpr: number | null | undefined): Size & { scale: number } {
  const scale = canvasScale(stage.width, stage.height, dpr);
  return { width: Math.round(stage.width * scale), height: Math.round(stage.height * scale), scale };
}
