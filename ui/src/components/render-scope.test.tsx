// Which parts of the editor re-render when the lines change: a word drag or a
// line's text edit re-renders that line's row and the views of the lines,
// never the inspector, the sidebar header, the preview stage or other rows.
// On the timeline a drag re-renders the dragged line's block only, the clock's
// frames re-render nothing, and the lyrics lane mounts the lines near the view.
import { act, cleanup, render } from "@testing-library/react";
import { Provider } from "jotai";
import { memo, Profiler, type ComponentProps } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Inspector } from "@/components/inspector";
import { LyricsPanel } from "@/components/lyrics";
import { commitLineText } from "@/components/lyrics/actions";
import { TimingEnvOverrides } from "@/components/lyrics/timing-env";
import { PreviewStage } from "@/components/preview";
import { Header } from "@/components/sidebar/Header";
import { Timeline } from "@/components/timeline";
import { TooltipProvider } from "@/components/ui/tooltip";
import { fakeClock } from "@/lib/clock/fakes.test-util";
import { analysis, currentLines, replaceProject, setStyleField, timelineZoom, type Store } from "@/lib/model/editor";
import type { LyricWord } from "@/lib/model/schema";
import { TimelineDrag } from "@/lib/timeline";
import { testEnv } from "@/lib/timing/env.test-util";

const rowRenders = new Map<string, number>();
// Each timed row counted as it renders, behind the same memo as the real row.
vi.mock("@/components/lyrics/LineRow", async (original) => {
  const { LineRow: Row } = await original<typeof import("./lyrics/LineRow")>();
  return {
    LineRow: memo(function CountedRow(props: ComponentProps<typeof Row>) {
      rowRenders.set(props.line.id, (rowRenders.get(props.line.id) ?? 0) + 1);
      return <Row {...props} />;
    }),
  };
});

// The stage counted by its layout (one per render), its scene feed by the renderer hook.
const stage = { renders: 0, feeds: 0 };
vi.mock("@/lib/preview", async (original) => {
  const real = await original<typeof import("@/lib/preview")>();
  return { ...real, stageSize: (...a: Parameters<typeof real.stageSize>) => ((stage.renders += 1), real.stageSize(...a)) };
});
vi.mock("@/components/preview/use-preview-renderer", async (original) => {
  const real = await original<typeof import("./preview/use-preview-renderer")>();
  return { usePreviewRenderer: (...a: Parameters<typeof real.usePreviewRenderer>) => ((stage.feeds += 1), real.usePreviewRenderer(...a)) };
});

// Each timeline line block asks, for each of its words, whether it is mounted:
// counted by the word's line, that is one count per word per block render.
const blockAsks = new Map<LyricWord, number>();
vi.mock("@/lib/timeline", async (original) => {
  const real = await original<typeof import("@/lib/timeline")>();
  return {
    ...real,
    wordShown: (word: LyricWord, clip: Parameters<typeof real.wordShown>[1]) => {
      blockAsks.set(word, (blockAsks.get(word) ?? 0) + 1);
      return real.wordShown(word, clip);
    },
  };
});
/** Block renders by line id since the last countFrom(). */
function blockRenders(): Record<string, number> {
  const byLine: Record<string, number> = {};
  for (const line of store.get(currentLines)) {
    const asks = line.words.map((w) => blockAsks.get(w) ?? 0);
    if (asks.some((n) => n > 0)) byLine[line.id] = Math.max(...asks);
  }
  return byLine;
}

const LINES = ["a", "b", "c", "d"].map((id, n) => ({
  id,
  words: [{ text: "ខ្ញុំ", start: n * 4 + 1, end: n * 4 + 2 }, { text: "អ្នក", start: n * 4 + 2, end: n * 4 + 3 }],
}));

const renders = new Map<string, number>();
const counted = (id: string, child: React.ReactNode) => (
  <Profiler id={id} onRender={() => renders.set(id, (renders.get(id) ?? 0) + 1)}>
    {child}
  </Profiler>
);

let store: Store;
let env: Awaited<ReturnType<typeof testEnv>>["env"];
let frames: ReturnType<typeof fakeClock>["frames"];
let media: ReturnType<typeof fakeClock>["media"];

beforeEach(async () => {
  vi.stubGlobal("ResizeObserver", class { observe() {} disconnect() {} });
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  const t = await testEnv({ lines: LINES, lyrics: "ខ្ញុំ អ្នក", duration: 20 });
  store = t.store;
  env = t.env;
  store.set(analysis, { duration: 20 });
  const fake = fakeClock(20);
  const { clock } = fake;
  frames = fake.frames;
  media = fake.media;
  render(
    <MemoryRouter>
      <Provider store={store}>
        <TimingEnvOverrides value={env}>
          <TooltipProvider>
            {counted("header", <Header />)}
            <PreviewStage clock={clock} />
            {counted("inspector", <Inspector />)}
            {counted("lyrics", <LyricsPanel clock={clock} />)}
            {counted("timeline", <Timeline clock={clock} />)}
          </TooltipProvider>
        </TimingEnvOverrides>
      </Provider>
    </MemoryRouter>,
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function countFrom() {
  renders.clear();
  rowRenders.clear();
  blockAsks.clear();
  stage.renders = 0;
  stage.feeds = 0;
}
const rendered = () => ({ parts: Object.fromEntries(renders), rows: Object.fromEntries(rowRenders), blocks: blockRenders(), stage: stage.renders });

describe("what a change of the lines re-renders", () => {
  it("a word drag re-renders only the dragged line's row, once per move", () => {
    let drag!: TimelineDrag;
    act(() => void (drag = new TimelineDrag(store, { lineId: "b", wordIndex: 0, part: "word" }, 80, 100, 0, () => {})));
    countFrom();
    act(() => drag.move(140, 0));
    act(() => drag.move(160, 0));
    expect(rendered()).toEqual({ parts: { lyrics: 2, timeline: 2 }, rows: { b: 2 }, blocks: { b: 2 }, stage: 0 });
    // The preview's scene takes the new lines.
    expect(stage.feeds).toBe(2);
  });

  it("a line's text edit re-renders its row and the header's unsaved mark once, not the inspector or preview", async () => {
    // A saved project: the edit makes it dirty, which the header shows.
    act(() => replaceProject((p) => ({ ...p, file: { path: "/song.vnk", savedAt: p.updatedAt } }), store));
    countFrom();
    await act(() => commitLineText(env, "c", "ស្រឡាញ់"));
    expect(rendered().rows).toEqual({ c: 1 });
    expect(renders.get("inspector")).toBeUndefined();
    expect(stage.renders).toBe(0);
    // The title is dirty now; a second edit leaves the header alone.
    expect(renders.get("header")).toBe(1);
    countFrom();
    await act(() => commitLineText(env, "d", "អ្នក អ្នក"));
    expect(rendered()).toEqual({ parts: { lyrics: 1, timeline: 1 }, rows: { d: 1 }, blocks: { d: 1 }, stage: 0 });
  });

  it("a style change re-renders the inspector and leaves every row alone", () => {
    countFrom();
    act(() => setStyleField("text", "roman", true, store));
    expect(renders.get("inspector")).toBeGreaterThan(0);
    // Rows gain their romanized field, so each renders once; the stage does not.
    expect(rendered().rows).toEqual({ a: 1, b: 1, c: 1, d: 1 });
    expect(stage.renders).toBe(0);
    expect(stage.feeds).toBe(1);
  });
});

describe("what the timeline re-renders", () => {
  const scroller = () => document.querySelector<HTMLElement>('[data-testid="timeline"]')!;
  const shownLines = () => [...document.querySelectorAll<HTMLElement>('[data-testid="timeline-line"]')].map((el) => el.dataset.line);
  const shownWords = () =>
    [...document.querySelectorAll<HTMLElement>('[data-testid="timeline-word"]')].map((el) => `${el.dataset.line}${el.dataset.index}`);
  function scrollTo(left: number) {
    Object.defineProperty(scroller(), "scrollLeft", { value: left, configurable: true, writable: true });
    act(() => void scroller().dispatchEvent(new Event("scroll")));
  }

  it("re-renders nothing while the clock plays, nor for a scroll within the lane's step", async () => {
    await act(async () => void (await media.play()));
    countFrom();
    for (let i = 0; i < 5; i++) {
      media.currentTime += 0.1;
      act(() => frames.run());
    }
    scrollTo(10);
    expect(renders.get("timeline")).toBeUndefined();
    expect(blockRenders()).toEqual({});
  });

  it("mounts the lines and words near the view only, and follows the view's scroll", () => {
    // 600 px/s in a view taken as 1200 px wide: the lane holds about 1 s before and 4 s after its step.
    act(() => store.set(timelineZoom, 600));
    expect(shownLines()).toEqual(["a"]);
    expect(shownWords()).toEqual(["a0", "a1"]);
    countFrom();
    scrollTo(3000);
    expect(shownLines()).toEqual(["b", "c"]);
    // Line c reaches out of the span: only its first word is mounted.
    expect(shownWords()).toEqual(["b0", "b1", "c0"]);
    expect(renders.get("timeline")).toBe(1);
    expect(blockRenders()).toEqual({ b: 1, c: 1 });
  });
});
