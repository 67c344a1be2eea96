import { describe, expect, it } from "vitest";
import { FakeFrames, FakeMedia } from "../clock/fakes.test-util";
import { PlaybackClock } from "../clock/clock";
import { sampleProject } from "../model/fixtures";
import { draggedBottomHeight } from "./layout";
import { handOver, openingTime, playbackSource } from "./source";
import { applyVideoSync, videoSync } from "./video-sync";

describe("playback source", () => {
  it.each([
    ["instrumental", true, "mixer"],
    ["instrumental", false, "media"],
    ["original", true, "media"],
    ["original", false, "media"],
  ] as const)("%s track, stems ready %s: %s", (audioTrack, ready, source) => {
    expect(playbackSource({ audioTrack }, ready)).toBe(source);
  });

  it.each([
    [[], 1.5],
    [[{ id: "a", words: [] }], 1.5],
    [[{ id: "a", words: [{ text: "x", start: 0.5, end: 1 }] }], 1.5],
    [[{ id: "a", words: [{ text: "x", start: 12, end: 13 }] }], 12.3],
  ])("opens %j at %d s", (lines, time) => {
    expect(openingTime(sampleProject({ lines }))).toBeCloseTo(time, 9);
  });
});

describe("handing playback over", () => {
  const clockWith = (el: FakeMedia) => {
    const clock = new PlaybackClock(new FakeFrames().schedule);
    clock.attach(el);
    return clock;
  };

  it("continues a playing song from the same time on the stems without stopping", async () => {
    const song = new FakeMedia();
    const clock = clockWith(song);
    song.currentTime = 42.5;
    await song.play();
    const mixer = new FakeMedia();
    handOver(clock, mixer);
    await Promise.resolve();
    expect([clock.element(), song.paused, mixer.currentTime, mixer.paused]).toEqual([mixer, true, 42.5, false]);
  });

  it("waits for the new element's metadata, and a paused song stays paused", () => {
    const song = new FakeMedia();
    const clock = clockWith(song);
    song.currentTime = 7;
    const mixer = new FakeMedia();
    mixer.readyState = 0;
    handOver(clock, mixer);
    expect(mixer.currentTime).toBe(0);
    mixer.readyState = 4;
    mixer.dispatchEvent(new Event("loadedmetadata"));
    expect([mixer.currentTime, mixer.paused]).toEqual([7, true]);
  });

  it.each([true, false])("carries the loop (%s) to the new element, both ways", (loop) => {
    const song = new FakeMedia();
    const clock = clockWith(song);
    song.loop = loop;
    const mixer = new FakeMedia();
    mixer.loop = !loop;
    handOver(clock, mixer);
    expect(mixer.loop).toBe(loop);
    mixer.loop = !loop;
    handOver(clock, song);
    expect(song.loop).toBe(!loop);
  });

  it("drops a pending handover when cancelled", () => {
    const song = new FakeMedia();
    const clock = clockWith(song);
    song.currentTime = 7;
    const mixer = new FakeMedia();
    mixer.readyState = 0;
    handOver(clock, mixer)();
    mixer.dispatchEvent(new Event("loadedmetadata"));
    expect(mixer.currentTime).toBe(0);
  });
});

describe("video in step with the mixer", () => {
  it.each([
    [10, 10, { kind: "rate", rate: 1 }],
    [9.9, 10, { kind: "rate", rate: 1.05 }],
    [10.1, 10, { kind: "rate", rate: 0.95 }],
    [9.985, 10, { kind: "rate", rate: 1 }],
    [9.5, 10, { kind: "jump", time: 10 }],
    [10.5, 10, { kind: "jump", time: 10 }],
  ])("video at %d, mixer at %d", (video, mixer, action) => {
    expect(videoSync(video, mixer)).toEqual(action);
  });

  it("speeds a video 0.1 s late up to 1.05 until it is within 0.02 s", () => {
    const video = { currentTime: 9.9, playbackRate: 1 };
    let mixer = 10;
    const rates: number[] = [];
    for (let k = 0; k < 20; k++) {
      applyVideoSync(video, mixer);
      rates.push(video.playbackRate);
      video.currentTime += 0.2 * video.playbackRate;
      mixer += 0.2;
    }
    const firstOne = rates.indexOf(1);
    expect(firstOne).toBeGreaterThan(0);
    expect(rates.slice(0, firstOne).every((r) => r === 1.05)).toBe(true);
    expect(Math.abs(video.currentTime - mixer)).toBeLessThanOrEqual(0.02 + 1e-9);
  });
});

describe("the bottom row's divider", () => {
  it.each([
    [232, 0, 1000, 232],
    [232, -100, 1000, 332],
    [232, -1000, 1000, 600],
    [232, 500, 1000, 160],
  ])("from %d px moved by %d in a %d px window: %d px", (start, dy, height, expected) => {
    expect(draggedBottomHeight(start, dy, height)).toBe(expected);
  });
});
