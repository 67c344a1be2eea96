import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { afterEach, describe, expect, it } from "vitest";
import { TooltipProvider } from "@/components/ui/tooltip";
import { currentProject, timelineZoom } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { registerTimelineScroller, ZOOM_EVENT } from "@/lib/timeline";
import { ZoomBar } from "./ZoomBar";

afterEach(cleanup);

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

describe("the zoom bar", () => {
  it("Fit shows the whole song from its start, wherever the view was scrolled", async () => {
    const store = createStore();
    store.set(currentProject, sampleProject({ duration: 240 }));
    // A 1000-pixel view at 80 px/s scrolled to 62.5 s.
    const view = document.createElement("div");
    Object.defineProperty(view, "clientWidth", { value: 1000 });
    Object.defineProperty(view, "scrollLeft", { value: 62.5 * 80, writable: true });
    view.addEventListener(ZOOM_EVENT, (e) => store.set(timelineZoom, (e as CustomEvent<number>).detail));
    const forget = registerTimelineScroller(view, () => store.get(timelineZoom));
    render(
      <Provider store={store}>
        <TooltipProvider>
          <ZoomBar viewWidth={() => 1000} />
        </TooltipProvider>
      </Provider>,
    );
    act(() => fireEvent.click(screen.getByRole("button", { name: "Fit" })));
    await act(nextFrame);
    const zoom = store.get(timelineZoom);
    expect(zoom).toBeCloseTo(940 / 240, 9);
    const shown = [view.scrollLeft / zoom, (view.scrollLeft + 1000) / zoom];
    expect(shown[0]).toBe(0);
    expect(shown[1]).toBeGreaterThanOrEqual(240);
    forget();
  });
});
