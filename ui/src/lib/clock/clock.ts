// `PlaybackClock`: the page's one source of playback time. It drives the
// song's media element or the stem mixer (both offer the same members) and
// runs one animation-frame loop that calls its subscribers with the time only
// when the time moved or something asked for a redraw, so a paused editor
// draws nothing (views that animate on their own take every frame of the same
// loop). Time-driven views draw from here, not from page state. While
// held (a video export running), the loop asks for no frames at all.

/** What the clock can drive: a media element or the `StemMixer`. */
export interface ClockElement extends EventTarget {
  currentTime: number;
  readonly duration: number;
  readonly paused: boolean;
  loop: boolean;
  readonly readyState: number;
  play(): Promise<void> | void;
  pause(): void;
}

export type ClockSubscriber = (time: number) => void;
export type FrameScheduler = (callback: () => void) => void;

const animationFrame: FrameScheduler = (callback) => {
  requestAnimationFrame(() => callback());
};

export class PlaybackClock {
  private attached: ClockElement | null = null;
  private videoElement: HTMLVideoElement | null = null;
  private readonly subscribers = new Set<ClockSubscriber>();
  private readonly framers = new Set<() => void>();
  private dirty = true;
  private lastTime = -1;
  private running = false;
  private holds = 0;

  constructor(private readonly schedule: FrameScheduler = animationFrame) {}

  attach(element: ClockElement): void {
    this.attached = element;
    this.invalidate();
    this.start();
  }

  detach(element: ClockElement): void {
    if (this.attached === element) this.attached = null;
  }

  subscribe(callback: ClockSubscriber): () => void {
    this.subscribers.add(callback);
    this.invalidate();
    this.start();
    return () => {
      this.subscribers.delete(callback);
    };
  }

  /**
   * Calls back on every display frame the loop runs, whether or not the time
   * moved (none while held): for views that animate on their own, such as a
   * meter falling back after a pause.
   */
  everyFrame(callback: () => void): () => void {
    this.framers.add(callback);
    this.start();
    return () => {
      this.framers.delete(callback);
    };
  }

  /** The next display frame notifies the subscribers even when the time stood still. */
  invalidate(): void {
    this.dirty = true;
  }

  setVideo(element: HTMLVideoElement | null): void {
    this.videoElement = element;
  }

  video(): HTMLVideoElement | null {
    return this.videoElement;
  }

  element(): ClockElement | null {
    return this.attached;
  }

  time(): number {
    return this.attached?.currentTime ?? 0;
  }

  duration(): number {
    const d = this.attached?.duration ?? 0;
    return Number.isFinite(d) ? d : 0;
  }

  get paused(): boolean {
    return this.attached?.paused ?? true;
  }

  seek(t: number): void {
    const el = this.attached;
    if (!el) return;
    const d = this.duration();
    const low = Math.max(0, t);
    el.currentTime = d > 0 ? Math.min(low, d) : low;
    this.invalidate();
  }

  play(): void {
    try {
      // A start the engine refuses (no user gesture, no source) is not an error here.
      void Promise.resolve(this.attached?.play()).catch(() => {});
    } catch {
      /* refused synchronously: ignored as well */
    }
  }

  pause(): void {
    this.attached?.pause();
  }

  toggle(): void {
    if (this.paused) this.play();
    else this.pause();
  }

  /**
   * Stops the frame loop until the returned release is called (by every
   * holder): no display frame is asked for meanwhile. On release the
   * subscribers are notified once more, whatever happened in between.
   */
  hold(): () => void {
    this.holds++;
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.holds--;
      this.invalidate();
      this.start();
    };
  }

  private start(): void {
    if (this.running || this.holds > 0) return;
    this.running = true;
    this.schedule(this.frame);
  }

  private readonly frame = (): void => {
    if (this.holds > 0) {
      this.running = false;
      return;
    }
    this.schedule(this.frame);
    for (const callback of [...this.framers]) callback();
    const t = this.time();
    if (!this.dirty && t === this.lastTime) return;
    this.dirty = false;
    this.lastTime = t;
    for (const callback of [...this.subscribers]) callback(t);
  };
}

let shared: PlaybackClock | null = null;

/** The clock of the page, made on first use; it outlives every editor page. */
export function playbackClock(): PlaybackClock {
  shared ??= new PlaybackClock();
  return shared;
}
