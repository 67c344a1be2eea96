// When the preview refreshes the project's thumbnail, and at what size: at
// most every 15 s, the first about 3 s after the stage opens (its clock
// starts 12 s in the past), 480 pixels wide in the canvas's proportions.
import type { Size } from "./stage";

export const THUMB_EVERY_MS = 15_000;
export const THUMB_HEAD_START_MS = 12_000;
export const THUMB_WIDTH = 480;
export const THUMB_QUALITY = 0.75;

export class ThumbnailSchedule {
  private last: number;

  constructor(openedAt: number) {
    this.last = openedAt - THUMB_HEAD_START_MS;
  }

  /** True when more than 15 s have passed since the last thumbnail. */
  due(now: number): boolean {
    return now - this.last > THUMB_EVERY_MS;
  }

  /** The first moment a thumbnail is due again. */
  dueAt(): number {
    return this.last + THUMB_EVERY_MS + 1;
  }

  taken(now: number): void {
    this.last = now;
  }
}

export function thumbnailSize(canvas: Size): Size {
  return { width: THUMB_WIDTH, height: Math.max(1, Math.round((THUMB_WIDTH * canvas.height) / Math.max(1, canvas.width))) };
}
