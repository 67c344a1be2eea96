import { createStore } from "jotai";
import { describe, expect, it, vi } from "vitest";
import { fakeClock } from "../clock/fakes.test-util";
import { playing } from "../model/editor";
import { followElement } from "./events";

describe("following the attached element", () => {
  it.each([
    [["play"], true],
    [["play", "pause"], false],
    [["play", "ended"], false],
    [["pause", "play"], true],
  ])("after %j playing is %s", (events, expected) => {
    const { clock, media } = fakeClock();
    const store = createStore();
    followElement(clock, media, store);
    for (const e of events) media.dispatchEvent(new Event(e));
    expect(store.get(playing)).toBe(expected);
  });

  it("redraws on seeked and lets go when told", () => {
    const { clock, media, frames } = fakeClock();
    const store = createStore();
    const draw = vi.fn();
    clock.subscribe(draw);
    frames.run();
    const stop = followElement(clock, media, store);
    media.dispatchEvent(new Event("seeked"));
    frames.run();
    expect(draw).toHaveBeenCalledTimes(2);
    stop();
    media.dispatchEvent(new Event("seeked"));
    media.dispatchEvent(new Event("play"));
    frames.run();
    expect(draw).toHaveBeenCalledTimes(2);
    expect(store.get(playing)).toBe(false);
  });
});
