// The decoded cover drawn to fill its box (cropped, centred), redrawn when
// the box changes size.
import { useEffect, useRef } from "react";

function draw(el: HTMLCanvasElement, image: ImageBitmap | HTMLImageElement): void {
  const ctx = el.getContext("2d");
  if (!ctx) return;
  const w = (el.width = Math.max(1, Math.round(el.clientWidth * devicePixelRatio)));
  const h = (el.height = Math.max(1, Math.round(el.clientHeight * devicePixelRatio)));
  const iw = image.width || 1;
  const ih = image.height || 1;
  const scale = Math.max(w / iw, h / ih);
  ctx.drawImage(image, (w - iw * scale) / 2, (h - ih * scale) / 2, iw * scale, ih * scale);
}

export function CoverPicture({ image }: { image: ImageBitmap | HTMLImageElement }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const el = canvas.current;
    if (!el) return;
    draw(el, image);
    const watch = new ResizeObserver(() => draw(el, image));
    watch.observe(el);
    return () => watch.disconnect();
  }, [image]);
  return <canvas ref={canvas} data-testid="cover-picture" className="absolute inset-0 size-full" />;
}
