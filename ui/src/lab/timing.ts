// The lyric timing modules, for tests inside a window.
export * from "../lib/timing/index";
export * as editor from "../lib/model/editor";
export { sampleProject } from "../lib/model/fixtures";
export { createStore } from "jotai";
export { NativeBridge } from "../lib/native";
export { projectStore } from "../lib/model/store";

/**
 * Draws each row's pieces one after another with separate fillText calls, as
 * the lyric renderer draws pieces, and gives the canvas.
 */
export function drawPieces(rows: string[][], font: string, width = 520, rowHeight = 90): OffscreenCanvas {
  const canvas = new OffscreenCanvas(width, rowHeight * rows.length);
  const ctx = canvas.getContext("2d")!;
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.font = font;
  ctx.textBaseline = "middle";
  rows.forEach((pieces, r) => {
    let x = 20;
    for (const piece of pieces) {
      ctx.fillStyle = "#000000";
      ctx.fillText(piece, x, rowHeight * (r + 0.5));
      x += ctx.measureText(piece).width;
    }
  });
  return canvas;
}

/** How many pixels differ between two rows of a canvas drawn by `drawPieces`. */
export function rowDifference(canvas: OffscreenCanvas, a: number, b: number, rowHeight = 90): number {
  const ctx = canvas.getContext("2d")!;
  const one = ctx.getImageData(0, rowHeight * a, canvas.width, rowHeight).data;
  const two = ctx.getImageData(0, rowHeight * b, canvas.width, rowHeight).data;
  let differ = 0;
  for (let i = 0; i < one.length; i += 4) if (Math.abs(one[i]! - two[i]!) > 64) differ++;
  return differ;
}
