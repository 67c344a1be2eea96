// Stand-ins for the display and a media element, so the clock runs frame by frame in tests.
import { PlaybackClock, type ClockElement } from "./clock";

export class FakeFrames {
  private queue: (() => void)[] = [];
  readonly schedule = (callback: () => void): void => {
    this.queue.push(callback);
  };
  /** Runs the callbacks scheduled for the next display frame. */
  run(): void {
    const due = this.queue;
    this.queue = [];
    for (const callback of due) callback();
  }
  get pending(): number {
    return this.queue.length;
  }
}

export class FakeMedia extends EventTarget implements ClockElement {
  currentTime = 0;
  paused = true;
  loop = false;
  readyState = 4;
  refuse = false;
  constructor(public duration = 100) {
    super();
  }
  play(): Promise<void> {
    if (this.refuse) return Promise.reject(new DOMException("not allowed", "NotAllowedError"));
    this.paused = false;
    return Promise.resolve();
  }
  pause(): void {
    this.paused = true;
  }
}

export function fakeClock(duration = 100): { clock: PlaybackClock; frames: FakeFrames; media: FakeMedia } {
  const frames = new FakeFrames();
  const clock = new PlaybackClock(frames.schedule);
  const media = new FakeMedia(duration);
  clock.attach(media);
  return { clock, frames, media };
}
