// Frames drawn by workers: frame i is asked of worker i mod n, a few frames
// ahead of the one the encoder takes next, and handed out in order. Each
// worker draws with a renderer of its own from the same scene, so a frame is
// the picture the page's own renderer draws at that time.
import type { Scene } from "../render/frame";

/** A face the worker adds to its font set (the page's @font-face rules, with absolute URLs). */
export interface WorkerFace {
  family: string;
  url: string;
  weight: string;
  range: string;
}

export interface FrameWorkerStart {
  kind: "start";
  /** The scene, its picture (if any) as an ImageBitmap. */
  scene: Scene;
  /** The font strings (with a sample text) a frame needs loaded. */
  fonts: [font: string, sample?: string][];
  faces: WorkerFace[];
}

export interface FrameAsk {
  kind: "frame";
  index: number;
  time: number;
  duration: number;
}

export type FrameReply<F = VideoFrame> =
  | { kind: "ready" }
  | { kind: "failed"; message: string }
  | { kind: "frame"; index: number; frame: F };

/** What the pool needs of a worker. */
export interface FramePort<F> {
  postMessage(message: FrameWorkerStart | FrameAsk): void;
  onmessage: ((event: { data: FrameReply<F> }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  terminate(): void;
}

/** The scene as a worker takes it: its picture, if any, as an ImageBitmap (a canvas or element cannot be sent). */
export async function workerScene(scene: Scene): Promise<Scene> {
  const image = scene.image && !(typeof ImageBitmap !== "undefined" && scene.image instanceof ImageBitmap)
    ? await createImageBitmap(scene.image as ImageBitmapSource)
    : scene.image;
  return { ...scene, image };
}

interface Closable {
  close(): void;
}

export class FrameWorkers<F extends Closable = VideoFrame> {
  private readonly waiting = new Map<number, (frame: F) => void>();
  private readonly arrived = new Map<number, F>();
  private failure: Error | null = null;
  private fail: ((err: Error) => void) | null = null;
  private asked = 0;

  private constructor(private readonly ports: FramePort<F>[], private readonly count: number, private readonly fps: number) {}

  /** Starts `n` workers on the scene; rejects with the first one's failure. */
  static async start<F extends Closable = VideoFrame>(
    make: () => FramePort<F>, n: number, start: FrameWorkerStart, count: number, fps: number,
  ): Promise<FrameWorkers<F>> {
    const ports = Array.from({ length: Math.max(1, n) }, make);
    const pool = new FrameWorkers<F>(ports, count, fps);
    try {
      await Promise.all(ports.map((port) => new Promise<void>((resolve, reject) => {
        port.onerror = () => reject(new Error("the frame worker stopped"));
        port.onmessage = ({ data }) => {
          if (data.kind === "ready") resolve();
          else if (data.kind === "failed") reject(new Error(data.message));
          else pool.take(data.index, data.frame);
        };
        port.postMessage(start);
      })));
    } catch (err) {
      pool.close();
      throw err;
    }
    for (const port of ports) {
      port.onerror = () => pool.stop(new Error("the frame worker stopped"));
      port.onmessage = ({ data }) => {
        if (data.kind === "frame") pool.take(data.index, data.frame);
        else if (data.kind === "failed") pool.stop(new Error(data.message));
      };
    }
    return pool;
  }

  get size(): number {
    return this.ports.length;
  }

  /** How far ahead of the frame taken next to ask: two frames a worker. */
  get ahead(): number {
    return 2 * this.ports.length;
  }

  /** Asks for every frame before `end` not asked yet (frame i of worker i mod n). */
  askUpTo(end: number): void {
    const last = Math.min(this.count, end);
    for (; this.asked < last; this.asked++) {
      const index = this.asked;
      this.ports[index % this.ports.length]!.postMessage({ kind: "frame", index, time: index / this.fps, duration: 1 / this.fps });
    }
  }

  /** Frame `index` once drawn (asked for if it was not). */
  frame(index: number): Promise<F> {
    this.askUpTo(index + 1);
    const have = this.arrived.get(index);
    if (have) {
      this.arrived.delete(index);
      return Promise.resolve(have);
    }
    if (this.failure) return Promise.reject(this.failure);
    return new Promise<F>((resolve, reject) => {
      this.waiting.set(index, resolve);
      this.fail = reject;
    });
  }

  /** Stops the workers and closes the frames drawn and not taken. */
  close(): void {
    for (const port of this.ports) {
      port.onmessage = ({ data }) => {
        if (data.kind === "frame") data.frame.close();
      };
      port.terminate();
    }
    for (const frame of this.arrived.values()) frame.close();
    this.arrived.clear();
    this.waiting.clear();
  }

  private take(index: number, frame: F): void {
    const resolve = this.waiting.get(index);
    if (resolve) {
      this.waiting.delete(index);
      resolve(frame);
    } else this.arrived.set(index, frame);
  }

  private stop(err: Error): void {
    this.failure ??= err;
    this.fail?.(err);
    this.fail = null;
  }
}
