import { describe, expect, it, vi } from "vitest";
import { PlaybackClock } from "./clock";
import { FakeFrames, FakeMedia, fakeClock } from "./fakes.test-util";

describe("PlaybackClock loop", () => {
  it("notifies each subscriber once per frame however many there are, and nothing while clean", () => {
    const { clock, frames, media } = fakeClock();
    const calls = [vi.fn(), vi.fn(), vi.fn()];
    for (const c of calls) clock.subscribe(c);
    frames.run();
    expect(calls.map((c) => c.mock.calls)).toEqual([[[0]], [[0]], [[0]]]);
    expect(frames.pending).toBe(1);

    frames.run();
    frames.run();
    for (const c of calls) expect(c).toHaveBeenCalledTimes(1);

    media.currentTime = 2.5;
    frames.run();
    for (const c of calls) expect(c).toHaveBeenLastCalledWith(2.5);
    for (const c of calls) expect(c).toHaveBeenCalledTimes(2);
    expect(frames.pending).toBe(1);
  });

  it("redraws an unchanged time after invalidate, attach and subscribe", () => {
    const { clock, frames } = fakeClock();
    const draw = vi.fn();
    clock.subscribe(draw);
    frames.run();
    const asks: [string, () => void][] = [
      ["invalidate", () => clock.invalidate()],
      ["attach", () => clock.attach(clock.element()!)],
      ["subscribe", () => clock.subscribe(() => {})],
      ["seek", () => clock.seek(0)],
    ];
    for (const [name, ask] of asks) {
      const before = draw.mock.calls.length;
      ask();
      frames.run();
      expect(draw.mock.calls.length, name).toBe(before + 1);
      frames.run();
      expect(draw.mock.calls.length, name).toBe(before + 1);
    }
  });

  it("runs one loop only, and stops notifying a removed subscriber", () => {
    const frames = new FakeFrames();
    const clock = new PlaybackClock(frames.schedule);
    const draw = vi.fn();
    const remove = clock.subscribe(draw);
    clock.subscribe(() => {});
    clock.attach(new FakeMedia());
    expect(frames.pending).toBe(1);
    frames.run();
    expect(draw).toHaveBeenCalledTimes(1);
    remove();
    clock.invalidate();
    frames.run();
    expect(draw).toHaveBeenCalledTimes(1);
    expect(frames.pending).toBe(1);
  });
});

describe("PlaybackClock hold", () => {
  it("asks for no frame while any hold is kept, and notifies once when the last is released", () => {
    const { clock, frames, media } = fakeClock();
    const draw = vi.fn();
    clock.subscribe(draw);
    frames.run();
    const first = clock.hold();
    const second = clock.hold();
    frames.run(); // the frame already asked for ends the loop
    expect(frames.pending).toBe(0);
    // Nothing brings the loop back while held: a moved time, a redraw, a new subscriber.
    media.currentTime = 7;
    clock.invalidate();
    clock.subscribe(() => {});
    clock.attach(media);
    expect(frames.pending).toBe(0);
    first();
    first();
    expect(frames.pending).toBe(0);
    second();
    expect(frames.pending).toBe(1);
    frames.run();
    expect(draw.mock.calls).toEqual([[0], [7]]);
    frames.run();
    expect(draw).toHaveBeenCalledTimes(2);
    expect(frames.pending).toBe(1);
  });

  it("redraws an unchanged time after a hold, and keeps one loop when released before its frame came", () => {
    const { clock, frames } = fakeClock();
    const draw = vi.fn();
    clock.subscribe(draw);
    frames.run();
    clock.hold()();
    expect(frames.pending).toBe(1);
    frames.run();
    expect(draw.mock.calls).toEqual([[0], [0]]);
    expect(frames.pending).toBe(1);
  });
});

describe("PlaybackClock every frame", () => {
  it("calls back on every frame of the loop, clean or not, none while held, and stops when removed", () => {
    const { clock, frames, media } = fakeClock();
    const draw = vi.fn();
    const each = vi.fn();
    clock.subscribe(draw);
    const remove = clock.everyFrame(each);
    frames.run();
    frames.run();
    frames.run();
    expect([draw.mock.calls.length, each.mock.calls.length]).toEqual([1, 3]);
    const release = clock.hold();
    frames.run();
    media.currentTime = 3;
    frames.run();
    expect(each).toHaveBeenCalledTimes(3);
    release();
    frames.run();
    expect([draw.mock.calls.length, each.mock.calls.length]).toEqual([2, 4]);
    remove();
    frames.run();
    expect(each).toHaveBeenCalledTimes(4);
    expect(frames.pending).toBe(1);
  });
});

describe("PlaybackClock element", () => {
  it.each([
    ["within", 100, 12, 12],
    ["below 0", 100, -4, 0],
    ["past the end", 100, 130, 100],
    ["unknown duration", Number.NaN, 130, 130],
    ["infinite duration", Number.POSITIVE_INFINITY, 130, 130],
  ])("seek %s", (_name, duration, to, expected) => {
    const { clock, media } = fakeClock(duration);
    clock.seek(to);
    expect(media.currentTime).toBe(expected);
  });

  it("reads defaults without an element and forgets only its own element", () => {
    const frames = new FakeFrames();
    const clock = new PlaybackClock(frames.schedule);
    expect([clock.time(), clock.duration(), clock.paused, clock.element()]).toEqual([0, 0, true, null]);
    clock.seek(5);
    clock.toggle();
    const a = new FakeMedia(50);
    const b = new FakeMedia(60);
    clock.attach(a);
    clock.detach(b);
    expect(clock.element()).toBe(a);
    expect(clock.duration()).toBe(50);
    clock.detach(a);
    expect(clock.element()).toBeNull();
  });

  it("toggles play and pause and ignores a refused start", async () => {
    const { clock, media } = fakeClock();
    clock.toggle();
    expect(clock.paused).toBe(false);
    clock.toggle();
    expect(media.paused).toBe(true);
    media.refuse = true;
    clock.play();
    await Promise.resolve();
    expect(clock.paused).toBe(true);
  });

  it("keeps the video element apart from the attached one", () => {
    const { clock, media } = fakeClock();
    const video = document.createElement("video");
    clock.setVideo(video);
    expect(clock.video()).toBe(video);
    expect(clock.element()).toBe(media);
    clock.setVideo(null);
    expect(clock.video()).toBeNull();
  });
});
