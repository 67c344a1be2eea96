import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { fakeClock } from "@/lib/clock/fakes.test-util";
import { TimelineContext } from "./context";
import { Playhead } from "./Playhead";

afterEach(cleanup);

// The playhead of a 1000-pixel view at 80 px/s, scrolled to `scroll`.
function show(scroll: number) {
  const { clock, frames, media } = fakeClock(300);
  const view = document.createElement("div");
  Object.defineProperty(view, "clientWidth", { value: 1000 });
  Object.defineProperty(view, "scrollLeft", { value: scroll, writable: true });
  const scroller = { current: view };
  const at = (zoom: number) => (
    <TimelineContext.Provider value={{ clock, zoom, timeAt: () => 0, scroller, viewWidth: 1000 }}>
      <Playhead scroller={scroller} />
    </TimelineContext.Provider>
  );
  const { rerender } = render(at(80));
  act(() => frames.run());
  return { clock, frames, media, view, zoomTo: (zoom: number) => rerender(at(zoom)) };
}

describe("the view follows the playhead", () => {
  it.each<[string, number, "seek" | "play" | "redraw", number, number]>([
    ["a seek while paused beyond the view", 0, "seek", 100, 8000 - 150],
    ["a seek while paused before the view", 4000, "seek", 10, 800 - 150],
    ["a seek while paused within the view", 0, "seek", 5, 0],
    ["a seek while paused close to the right edge (a scrub there)", 0, "seek", 12.2, 0],
    ["a redraw while paused with the playhead out of view (the user scrolled)", 4000, "redraw", 0, 4000],
    ["playing beyond the view", 0, "play", 100, 8000 - 150],
    ["playing close to the right edge", 0, "play", 12.2, 976 - 150],
  ])("%s", (_name, scroll, what, time, expected) => {
    const { clock, frames, media, view } = show(scroll);
    if (what === "seek") clock.seek(time);
    if (what === "redraw") clock.invalidate();
    if (what === "play") {
      media.paused = false;
      media.currentTime = time;
    }
    act(() => frames.run());
    expect(view.scrollLeft).toBeCloseTo(expected, 9);
  });

  it("stays where the user scrolled it when the zoom changes while paused", () => {
    const { clock, frames, view, zoomTo } = show(0);
    clock.seek(5);
    act(() => frames.run());
    view.scrollLeft = 3000;
    zoomTo(200);
    act(() => frames.run());
    expect(view.scrollLeft).toBe(3000);
  });
});
