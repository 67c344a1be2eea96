// The decoded cover drawn to fill its box (cropped, centred).
import { useEffect, useRef } from "react";

export function CoverPicture({ image }: { image: ImageBitmap | HTMLImageElement }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const el = canvas.current;
    const ctx = el?.getContext("2d");
    if (!el || !ctx) return;
    const w = (el.width = Math.max(1, Math.round(el.clientWidth * devicePixelRatio)));
    const h = (el.height = Math.max(1, Math.round(el.clientHeight * devicePixelRatio)));
    const iw = image.width || 1;
    const ih = image.height || 1;
    const scale = Math.max(w / iw, h / ih);
    ctx.drawImage(image, (w - iw * scale) / 2, (h - ih * scale) / 2, iw * scale, ih * scale);
  }, [image]);
  return <canvas ref={canvas} data-testid="cover-picture" className="absolute inset-0 size-full" />;
}
