// The project's thumbnail: the preview canvas scaled to 480 pixels wide and
// encoded as a JPEG data URL.
import { THUMB_QUALITY, thumbnailSize } from "@/lib/preview";

let scratch: HTMLCanvasElement | null = null;

export function encodeThumbnail(source: HTMLCanvasElement): string | null {
  const size = thumbnailSize(source);
  scratch ??= document.createElement("canvas");
  if (scratch.width !== size.width) scratch.width = size.width;
  if (scratch.height !== size.height) scratch.height = size.height;
  const ctx = scratch.getContext("2d", { alpha: false });
  if (!ctx) return null;
  ctx.drawImage(source, 0, 0, size.width, size.height);
  return scratch.toDataURL("image/jpeg", THUMB_QUALITY);
}
