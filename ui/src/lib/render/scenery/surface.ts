// Off-screen drawing surfaces for the caches (cover-image layer, glow
// sprites, grain tile, blur workspace). An OffscreenCanvas where the engine
// has one, else a detached <canvas>; tests swap in their own maker.
import type { Ctx2D } from "../frame";

export interface Surface {
  canvas: OffscreenCanvas | HTMLCanvasElement;
  ctx: Ctx2D;
}

export type SurfaceMaker = (width: number, height: number) => Surface | null;

export const makeSurface: SurfaceMaker = (width, height) => {
  if (typeof navigator !== "undefined" && navigator.userAgent.includes("jsdom")) return null; // no canvas there
  const w = Math.max(1, Math.ceil(width));
  const h = Math.max(1, Math.ceil(height));
  const canvas =
    typeof OffscreenCanvas !== "undefined"
      ? new OffscreenCanvas(w, h)
      : typeof document !== "undefined"
        ? Object.assign(document.createElement("canvas"), { width: w, height: h })
        : null;
  const ctx = (canvas?.getContext("2d") ?? null) as Ctx2D | null;
  return canvas && ctx ? { canvas, ctx } : null;
};

/** The pixel size of an image, video element, video frame or canvas (0 when unknown). */
export function sourceSize(src: CanvasImageSource): { width: number; height: number } {
  const s = src as unknown as Record<string, unknown>;
  const pick = (...keys: string[]) => {
    for (const key of keys) {
      const v = s[key];
      if (typeof v === "number" && v > 0) return v;
      if (v && typeof v === "object" && typeof (v as SVGAnimatedLength).baseVal?.value === "number") {
        return (v as SVGAnimatedLength).baseVal.value;
      }
    }
    return 0;
  };
  return { width: pick("displayWidth", "videoWidth", "naturalWidth", "width"), height: pick("displayHeight", "videoHeight", "naturalHeight", "height") };
}
