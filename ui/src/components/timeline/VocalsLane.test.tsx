import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { PlaybackClock } from "@/lib/clock";
import { windowTitle } from "@/lib/app/title";
import { currentProject, edit, undo } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { withMute } from "@/lib/timeline";
import { TimelineContext } from "./context";
import { VocalsLane } from "./VocalsLane";

afterEach(cleanup);

const ZOOM = 100; // pixels a second

function lane(mutes: { start: number; end: number }[]) {
  const store = createStore();
  // Saved to its file: clean until something changes it.
  store.set(currentProject, sampleProject({
    stems: { instrumental: "i", vocals: "v" }, vocals: { level: 1, mutes }, file: { path: "/a.vnk", savedAt: 1000 },
  }));
  const shared = {
    clock: { seek: vi.fn() } as unknown as PlaybackClock, zoom: ZOOM, timeAt: (x: number) => x / ZOOM,
    scroller: { current: null }, viewWidth: 1000,
  };
  render(
    <Provider store={store}>
      <TimelineContext.Provider value={shared}>
        <VocalsLane top={0} />
      </TimelineContext.Provider>
    </Provider>,
  );
  return store;
}

const ranges = () => screen.getAllByTestId("timeline-mute");
const mutesOf = (store: ReturnType<typeof createStore>) => store.get(currentProject)!.vocals.mutes;
/** A press on `el` at x, moves to each x after it, and the release at the last. */
function drag(el: Element, ...xs: number[]) {
  fireEvent.pointerDown(el, { button: 0, pointerId: 1, clientX: xs[0], clientY: 10 });
  for (const x of xs.slice(1)) fireEvent.pointerMove(window, { pointerId: 1, clientX: x, clientY: 10 });
  fireEvent.pointerUp(window, { pointerId: 1, clientX: xs.at(-1), clientY: 10 });
}

describe("vocals lane: editing a muted range", () => {
  it.each([
    ["moving it", (r: Element) => r, { start: 1.5, end: 2.5 }],
    ["resizing its start", (r: Element) => r.querySelector("[data-part=start]")!, { start: 1.5, end: 2 }],
    ["resizing its end", (r: Element) => r.querySelector("[data-part=end]")!, { start: 1, end: 2.5 }],
  ])("%s marks the project unsaved", (_, part, after) => {
    const store = lane([{ start: 1, end: 2 }]);
    const title = () => windowTitle(store.get(currentProject), true);
    expect(title()).toBe("Song \u2014 Vornaki");
    act(() => drag(part(ranges()[0]!), 150, 170, 200));
    expect(mutesOf(store)).toEqual([after]);
    expect(title()).toBe("• Song \u2014 Vornaki");
  });
});

describe("vocals lane: the selected range", () => {
  it("is the same range after an undo renumbers them: Delete removes it, not its new neighbour", () => {
    const store = lane([{ start: 1, end: 2 }, { start: 3, end: 4 }]);
    act(() => edit((p) => withMute(p, { start: 0.2, end: 0.5 }), null, store));
    // A click selects the range from 1 s, the second of three.
    act(() => drag(ranges()[1]!, 150, 150));
    act(() => undo(store));
    expect(mutesOf(store)).toEqual([{ start: 1, end: 2 }, { start: 3, end: 4 }]);
    act(() => void fireEvent.keyDown(window, { key: "Delete" }));
    expect(mutesOf(store)).toEqual([{ start: 3, end: 4 }]);
  });

  it("once gone with an undo, Delete removes nothing", () => {
    const store = lane([{ start: 3, end: 4 }]);
    act(() => edit((p) => withMute(p, { start: 1, end: 2 }), null, store));
    act(() => drag(ranges()[0]!, 150, 150));
    act(() => undo(store));
    act(() => void fireEvent.keyDown(window, { key: "Delete" }));
    expect(mutesOf(store)).toEqual([{ start: 3, end: 4 }]);
  });
});
