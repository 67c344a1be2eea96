import { createStore } from "jotai";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeFrames, FakeMedia } from "../clock/fakes.test-util";
import { PlaybackClock } from "../clock/clock";
import { analysis, analysisError, currentProject, edit, muted, playing, stemsReady } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import type { MuteRange } from "../audio/mutes";
import type { AudioAnalysis } from "../audio/analysis-types";
import { bindSongElement, drivePlayback, songPreload, type PlaybackParts } from "./playback";

class FakeSong extends FakeMedia {
  muted = false;
  playbackRate = 1;
}
/** A mixer that, like the real one, tells of its play, pause and seeks. */
class FakeMixer extends EventTarget {
  time = 0;
  duration = 100;
  paused = true;
  loop = false;
  readyState = 4;
  muted = false;
  mixes: [number, MuteRange[]][] = [];
  setMix(level: number, mutes: readonly MuteRange[]) {
    this.mixes.push([level, [...mutes]]);
  }
  play() {
    this.paused = false;
    this.dispatchEvent(new Event("play"));
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
    this.dispatchEvent(new Event("pause"));
  }
  set currentTime(t: number) {
    this.time = t;
    this.dispatchEvent(new Event("seeking"));
  }
  get currentTime() {
    return this.time;
  }
}

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

function setup(over: Record<string, unknown> = {}, isVideo = false) {
  const store = createStore();
  store.set(currentProject, sampleProject({ stems: { instrumental: "i", vocals: "v" }, ...over }));
  const parts = {
    clock: new PlaybackClock(new FakeFrames().schedule),
    store,
    media: new FakeSong(),
    mixer: new FakeMixer(),
    isVideo,
  } satisfies PlaybackParts;
  const track = (audioTrack: "original" | "instrumental") => edit((p) => ({ ...p, audioTrack }), null, store);
  return { ...parts, parts, track };
}

describe("the playback source", () => {
  it("switching Original → Stems while playing continues from the same time", async () => {
    const t = setup();
    drivePlayback(t.parts);
    expect(t.clock.element()).toBe(t.media);
    t.store.set(stemsReady, true);
    t.clock.seek(42.5);
    t.clock.play();
    t.media.dispatchEvent(new Event("play"));
    t.track("instrumental");
    await Promise.resolve();
    expect([t.clock.element(), t.media.paused, t.mixer.currentTime, t.mixer.paused]).toEqual([t.mixer, true, 42.5, false]);
    expect(t.store.get(playing)).toBe(true);
    expect(t.media.muted).toBe(true);
    t.track("original");
    await Promise.resolve();
    expect([t.clock.element(), t.mixer.paused, t.media.currentTime, t.media.paused, t.media.muted]).toEqual([t.media, true, 42.5, false, false]);
  });

  it.each([
    ["instrumental without loaded stems", "instrumental", false, "media"],
    ["instrumental with loaded stems", "instrumental", true, "mixer"],
    ["original with loaded stems", "original", true, "media"],
  ] as const)("%s plays the %s", (_, audioTrack, ready, which) => {
    const t = setup({ audioTrack });
    t.store.set(stemsReady, ready);
    drivePlayback(t.parts);
    expect(t.clock.element()).toBe(which === "mixer" ? t.mixer : t.media);
  });

  it("keeps the mixer's mix and both elements' muting in step", () => {
    const t = setup({ vocals: { level: 0.4, mutes: [] } });
    drivePlayback(t.parts);
    edit((p) => ({ ...p, vocals: { ...p.vocals, mutes: [{ start: 1, end: 2 }] } }), null, t.store);
    edit((p) => ({ ...p, name: "Other" }), null, t.store);
    expect(t.mixer.mixes).toEqual([[0.4, []], [0.4, [{ start: 1, end: 2 }]]]);
    t.store.set(muted, true);
    expect([t.mixer.muted, t.media.muted]).toEqual([true, true]);
    t.store.set(muted, false);
    expect([t.mixer.muted, t.media.muted]).toEqual([false, false]);
  });

  it("leaving pauses and detaches the element and clears playing", async () => {
    const t = setup();
    const stop = drivePlayback(t.parts);
    t.clock.play();
    t.media.dispatchEvent(new Event("play"));
    stop();
    expect([t.media.paused, t.clock.element(), t.store.get(playing)]).toEqual([true, null, false]);
  });
});

describe("a video project playing through the stems", () => {
  it("the video takes the mixer's time, plays with it, and catches up at 1.05", async () => {
    const t = setup({ mode: "video", audioTrack: "instrumental" }, true);
    t.store.set(stemsReady, true);
    t.mixer.time = 10;
    drivePlayback(t.parts);
    expect(t.media.currentTime).toBe(10);
    t.clock.play();
    expect(t.media.paused).toBe(false);
    t.media.currentTime = 9.9;
    await vi.advanceTimersByTimeAsync(200);
    expect(t.media.playbackRate).toBe(1.05);
    t.mixer.pause();
    expect(t.media.paused).toBe(true);
    t.track("original");
    expect(t.media.playbackRate).toBe(1);
  });
});

describe("the song element", () => {
  it.each([
    ["at 0, lyrics from 12 s", 0, false, 12.3],
    ["already moved", 5, false, 5],
    ["stems in use", 0, true, 0],
  ])("%s: after its metadata", (_, at, stems, expected) => {
    const t = setup({ lines: [{ id: "a", words: [{ text: "x", start: 12, end: 13 }] }], audioTrack: "instrumental" });
    t.store.set(stemsReady, stems);
    bindSongElement(t.parts);
    drivePlayback(t.parts);
    t.media.currentTime = at;
    t.media.dispatchEvent(new Event("loadedmetadata"));
    expect(t.media.currentTime).toBeCloseTo(expected, 9);
  });

  it("is the clock's video in a video project only", () => {
    const audio = setup();
    const unbind = bindSongElement(audio.parts);
    expect(audio.clock.video()).toBeNull();
    unbind();
    const video = setup({ mode: "video" }, true);
    const unbindVideo = bindSongElement(video.parts);
    expect(video.clock.video()).toBe(video.media);
    unbindVideo();
    expect(video.clock.video()).toBeNull();
  });
});

describe("the song element's read-ahead", () => {
  it.each([
    ["no analysis yet", null, null, "metadata"],
    ["the analysis in", { duration: 3 } as AudioAnalysis, null, "auto"],
    ["an analysis that failed", null, "Decode error", "auto"],
  ])("%s: preload %s", (_, done, error, preload) => {
    const store = createStore();
    store.set(analysis, done);
    store.set(analysisError, error);
    expect(store.get(songPreload)).toBe(preload);
  });
});
