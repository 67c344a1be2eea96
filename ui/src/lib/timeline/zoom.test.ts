import { afterEach, describe, expect, it } from "vitest";
import {
  anchoredScroll,
  clampZoom,
  contentWidth,
  fitZoom,
  registerTimelineScroller,
  setZoom,
  timeAtPointer,
  wheelZoom,
  zoomIn,
  zoomOut,
  ZOOM_EVENT,
} from "./zoom";

describe("zoom steps", () => {
  it.each([
    ["clamp below", clampZoom(1), 2],
    ["clamp above", clampZoom(900), 600],
    ["clamp NaN", clampZoom(Number.NaN), 80],
    ["wheel up 100", wheelZoom(80, -100), 80 * Math.E],
    ["wheel down 100", wheelZoom(80, 100), 80 / Math.E],
    ["wheel far down", wheelZoom(80, 5000), 2],
    ["wheel far up", wheelZoom(80, -5000), 600],
    ["zoom in", zoomIn(80), 120],
    ["zoom out", zoomOut(120), 80],
    ["zoom in at the top", zoomIn(500), 600],
    ["fit", fitZoom(1060, 100), 10],
    ["fit a song under a second", fitZoom(1060, 0.2), 600],
    ["fit a long song", fitZoom(1060, 3600), 2],
  ])("%s", (_name, got, expected) => {
    expect(got).toBeCloseTo(expected, 9);
  });

  it.each([
    [1000, 100, 80, 8240],
    [1000, 1, 80, 1000],
    [1000, 0, 80, 1000],
  ])("content of a %d px view for %d s at %d px/s is %d px", (view, duration, zoom, width) => {
    expect(contentWidth(view, duration, zoom)).toBe(width);
  });

  it("keeps the time under the anchor in place", () => {
    for (const [scroll, anchor, from, to] of [
      [400, 120, 80, 200],
      [0, 500, 80, 2],
      [3000, 0, 600, 80],
    ] as const) {
      const before = timeAtPointer(anchor + 50, 50, scroll, from);
      const after = timeAtPointer(anchor + 50, 50, anchoredScroll(scroll, anchor, from, to), to);
      expect(after).toBeCloseTo(before, 9);
    }
  });
});

describe("setZoom", () => {
  afterEach(() => {
    document.body.innerHTML = "";
  });

  it("sends the clamped zoom and scrolls on the next frame so the anchored time stays", () => {
    const el = document.createElement("div");
    Object.defineProperty(el, "clientWidth", { value: 800 });
    el.scrollLeft = 0;
    const scrolls: number[] = [];
    Object.defineProperty(el, "scrollLeft", {
      get: () => scrolls[scrolls.length - 1] ?? 400,
      set: (v: number) => scrolls.push(v),
    });
    const got: number[] = [];
    el.addEventListener(ZOOM_EVENT, (e) => got.push((e as CustomEvent<number>).detail));
    const frames: (() => void)[] = [];
    const forget = registerTimelineScroller(el, () => 80);

    setZoom(1000, { x: 100 }, (f) => frames.push(f));
    expect(got).toEqual([600]);
    expect(scrolls).toEqual([]);
    frames.shift()!();
    expect(scrolls).toEqual([((400 + 100) / 80) * 600 - 100]);

    setZoom(40, undefined, (f) => frames.push(f));
    frames.shift()!();
    expect(scrolls[1]).toBeCloseTo(((scrolls[0]! + 400) / 80) * 40 - 400, 9);

    forget();
    setZoom(100, { x: 0 }, (f) => frames.push(f));
    expect(got).toEqual([600, 40]);
    expect(frames).toEqual([]);
  });

  // A container whose zoom follows the event at once, as the timeline's cell
  // does, and whose scroll offset changes only when a frame sets it.
  function container(scroll: number, zoom: number) {
    const el = document.createElement("div");
    Object.defineProperty(el, "clientWidth", { value: 1000 });
    el.scrollLeft = scroll;
    Object.defineProperty(el, "scrollLeft", { value: scroll, writable: true });
    const state = { zoom };
    el.addEventListener(ZOOM_EVENT, (e) => (state.zoom = (e as CustomEvent<number>).detail));
    const forget = registerTimelineScroller(el, () => state.zoom);
    return { el, state, forget, timeAt: (x: number) => (el.scrollLeft + x) / state.zoom };
  }

  it.each<[string, number[], "together" | "apart"]>([
    ["two wheel steps before a frame", [-100, -100], "together"],
    ["three steps in and out before a frame", [-100, 60, -50], "together"],
    ["two steps with a frame between", [-100, -100], "apart"],
  ])("keeps the time under the pointer over %s", (_name, deltas, frames) => {
    const { state, forget, timeAt } = container(1200, 80);
    expect(timeAt(300)).toBe(18.75);
    const pending: (() => void)[] = [];
    for (const delta of deltas) {
      setZoom(wheelZoom(state.zoom, delta), { x: 300 }, (f) => pending.push(f));
      if (frames === "apart") pending.splice(0).forEach((f) => f());
    }
    pending.splice(0).forEach((f) => f());
    expect(state.zoom).toBeCloseTo(80 * Math.exp(-0.01 * deltas.reduce((a, b) => a + b, 0)), 9);
    expect(timeAt(300)).toBeCloseTo(18.75, 9);
    forget();
  });

  it("puts a given time at the anchor, whatever the scroll", () => {
    const { el, state, forget } = container(250, 4);
    const pending: (() => void)[] = [];
    setZoom(3.9, { x: 0, time: 0 }, (f) => pending.push(f));
    pending.splice(0).forEach((f) => f());
    expect([state.zoom, el.scrollLeft]).toEqual([3.9, 0]);
    forget();
  });
});
