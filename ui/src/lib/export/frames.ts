// The frame loop of a video export: frame i at time i / fps, drawn, then
// added with its key-frame flag; after frames 0, 6, 12, … the progress is
// reported and the page gets a turn, so it stays responsive and a cancel
// can land. Stops, reporting false, once the signal is aborted.
import { isKeyFrame, YIELD_EVERY } from "./settings";

export interface FrameFeed {
  count: number;
  fps: number;
  signal?: AbortSignal;
  draw(t: number, index: number): void | Promise<void>;
  add(t: number, duration: number, keyFrame: boolean): Promise<void>;
  onProgress?: (fraction: number) => void;
  /** One turn of the page's event loop. */
  pause(): Promise<void>;
}

/** True when every frame was added, false when the signal stopped it. */
export async function feedFrames(feed: FrameFeed): Promise<boolean> {
  const { count, fps, signal } = feed;
  for (let i = 0; i < count; i++) {
    if (signal?.aborted) return false;
    const t = i / fps;
    await feed.draw(t, i);
    await feed.add(t, 1 / fps, isKeyFrame(i, fps));
    if (i % YIELD_EVERY === 0) {
      feed.onProgress?.(i / count);
      await feed.pause();
    }
  }
  return !signal?.aborted;
}

/** A turn of the event loop without the clamping timers get. */
export function yieldToPage(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
