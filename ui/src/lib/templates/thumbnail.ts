// `templateThumbnail`: a template's look drawn by the real renderer over the
// sample scene (640 × 360 at 1.55 s, no title card; video templates over the
// dusk frame), as a JPEG data URL kept for the page's life. Their faces load
// side by side; the thumbnails are drawn one at a time, each in a task of
// its own, so a gallery of them fills in without holding the page.
import type { Style, Template } from "@/lib/model/schema";
import { ensureFonts } from "@/lib/native";
import { KaraokeRenderer, lyricFont } from "@/lib/render";
import { duskFrame } from "./dusk";
import { SAMPLE_TIME, sampleLevels, sampleScene } from "./sample-scene";

export const THUMB_WIDTH = 640;
export const THUMB_HEIGHT = 360;
export const THUMB_QUALITY = 0.85;

const VIDEO_CATEGORIES = new Set(["video", "social", "cinematic"]);

/** Templates meant for video are previewed over a video frame; user templates have no category. */
export function isVideoTemplate(template: Template & { category?: string }): boolean {
  return template.category !== undefined && VIDEO_CATEGORIES.has(template.category);
}

/** The cache key: the video flag and the style's JSON text. */
export function thumbnailKey(style: Style, video: boolean): string {
  return `${video ? "video" : "audio"}:${JSON.stringify(style)}`;
}

/** The style as thumbnails draw it: the title card off. */
export function thumbnailStyle(style: Style): Style {
  return { ...style, effects: { ...style.effects, intro: false } };
}

export interface ThumbnailEnv {
  /** Settles when the faces of a canvas font string are loaded (or have failed). */
  ensureFont(font: string): Promise<void>;
  /** Draws the sample scene with `style` and returns the picture as a data URL. */
  draw(style: Style, video: boolean): string;
  /** Lets the page run between two thumbnails. */
  yieldTask(): Promise<void>;
}

export interface Thumbnails {
  /** The finished thumbnail, or null when it was not drawn yet. */
  cached(style: Style, video: boolean): string | null;
  /** The thumbnail, drawn (once per key) when it is not cached. */
  get(style: Style, video: boolean): Promise<string>;
  /** How many thumbnails were drawn so far. */
  drawn(): number;
}

export function createThumbnails(env: ThumbnailEnv): Thumbnails {
  const done = new Map<string, string>();
  const pending = new Map<string, Promise<string>>();
  let queue: Promise<unknown> = Promise.resolve();
  let count = 0;

  // Faces load side by side; the drawings then take turns.
  const make = async (key: string, style: Style, video: boolean, faces: Promise<void>): Promise<string> => {
    try {
      await faces;
      await env.yieldTask();
      const url = env.draw(style, video);
      count++;
      done.set(key, url);
      return url;
    } finally {
      pending.delete(key);
    }
  };

  return {
    cached: (style, video) => done.get(thumbnailKey(style, video)) ?? null,
    get(style, video) {
      const key = thumbnailKey(style, video);
      const ready = done.get(key);
      if (ready !== undefined) return Promise.resolve(ready);
      let job = pending.get(key);
      if (!job) {
        // A face that fails to load leaves the fallback family to draw with.
        const faces = env.ensureFont(lyricFont(style, 40)).catch(() => undefined);
        job = queue.then(() => make(key, style, video, faces));
        pending.set(key, job);
        queue = job.catch(() => undefined);
      }
      return job;
    },
    drawn: () => count,
  };
}

/** Draws one thumbnail with a new renderer on a canvas of its own. */
export function drawThumbnail(style: Style, video: boolean): string {
  const canvas = document.createElement("canvas");
  canvas.width = THUMB_WIDTH;
  canvas.height = THUMB_HEIGHT;
  const ctx = canvas.getContext("2d", { alpha: false });
  if (!ctx) throw new Error("This browser cannot draw on a canvas");
  const renderer = new KaraokeRenderer(ctx);
  renderer.set(sampleScene(thumbnailStyle(style), video, THUMB_WIDTH, THUMB_HEIGHT));
  renderer.draw(SAMPLE_TIME, sampleLevels(), video ? duskFrame() : null);
  return canvas.toDataURL("image/jpeg", THUMB_QUALITY);
}

/** The page's thumbnails: its fonts, its renderer, its cache. */
export const pageThumbnails: Thumbnails = createThumbnails({
  ensureFont: (font) => ensureFonts(font),
  draw: drawThumbnail,
  yieldTask: () => new Promise((resolve) => setTimeout(resolve, 0)),
});

/** A template's thumbnail as a JPEG data URL (drawn once per style and kind). */
export function templateThumbnail(style: Style, video: boolean): Promise<string> {
  return pageThumbnails.get(style, video);
}

/** The thumbnail when it is ready now, else null. */
export function cachedThumbnail(style: Style, video: boolean): string | null {
  return pageThumbnails.cached(style, video);
}
