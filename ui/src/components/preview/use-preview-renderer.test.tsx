import { act, cleanup, render } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { useRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeClock } from "@/lib/clock/fakes.test-util";
import { currentProject } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import type { Style } from "@/lib/model/schema";
import { usePreviewRenderer } from "./use-preview-renderer";

// The font loader as the test sets it per font string; the renderer counts its layouts.
const fonts = vi.hoisted(() => ({ ensure: (_font: string): Promise<void> => Promise.resolve() }));
const layouts = vi.hoisted(() => ({ count: 0 }));
vi.mock("@/lib/native", () => ({ ensureFonts: (font: string) => fonts.ensure(font) }));
vi.mock("@/lib/render", () => ({
  KaraokeRenderer: class {
    scene = null;
    set() {}
    draw() {}
    relayout() {
      layouts.count += 1;
    }
  },
}));

function Stage({ clock }: { clock: ReturnType<typeof fakeClock>["clock"] }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  usePreviewRenderer(canvas, clock, { width: 320, height: 180 });
  return <canvas ref={canvas} />;
}

beforeEach(() => {
  layouts.count = 0;
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue({} as RenderingContext);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("the preview's lyric faces", () => {
  it.each<[string, (font: string) => Promise<void>]>([
    ["all load", () => Promise.resolve()],
    ["the installed family's font command fails", (font) => (font.includes("Roman Face") ? Promise.reject(new Error("unknown font")) : Promise.resolve())],
    ["every one fails", () => Promise.reject(new Error("font_faces failed"))],
  ])("lay the text out again once they have settled: %s", async (_name, ensure) => {
    fonts.ensure = vi.fn(ensure);
    const base = sampleProject();
    const style: Style = { ...base.style, text: { ...base.style.text, roman: true, romanFont: "Roman Face" } };
    const store = createStore();
    store.set(currentProject, { ...base, style });
    const { clock } = fakeClock();
    const redraw = vi.spyOn(clock, "invalidate");
    render(
      <Provider store={store}>
        <Stage clock={clock} />
      </Provider>,
    );
    await act(async () => {
      await vi.waitFor(() => expect(layouts.count).toBe(1));
    });
    expect(fonts.ensure).toHaveBeenCalledTimes(2);
    expect(redraw).toHaveBeenCalled();
  });
});
