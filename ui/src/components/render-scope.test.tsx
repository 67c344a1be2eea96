// Which parts of the editor re-render when the lines change: a word drag or a
// line's text edit re-renders that line's row and the views of the lines,
// never the inspector, the sidebar header, the preview stage or other rows.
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
import { TooltipProvider } from "@/components/ui/tooltip";
import { fakeClock } from "@/lib/clock/fakes.test-util";
import { analysis, replaceProject, setStyleField, type Store } from "@/lib/model/editor";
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

beforeEach(async () => {
  vi.stubGlobal("ResizeObserver", class { observe() {} disconnect() {} });
  const t = await testEnv({ lines: LINES, lyrics: "ខ្ញុំ អ្នក", duration: 20 });
  store = t.store;
  env = t.env;
  store.set(analysis, { duration: 20 });
  const { clock } = fakeClock(20);
  render(
    <MemoryRouter>
      <Provider store={store}>
        <TimingEnvOverrides value={env}>
          <TooltipProvider>
            {counted("header", <Header />)}
            <PreviewStage clock={clock} />
            {counted("inspector", <Inspector />)}
            {counted("lyrics", <LyricsPanel clock={clock} />)}
          </TooltipProvider>
        </TimingEnvOverrides>
      </Provider>
    </MemoryRouter>,
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function countFrom() {
  renders.clear();
  rowRenders.clear();
  stage.renders = 0;
  stage.feeds = 0;
}
const rendered = () => ({ parts: Object.fromEntries(renders), rows: Object.fromEntries(rowRenders), stage: stage.renders });

describe("what a change of the lines re-renders", () => {
  it("a word drag re-renders only the dragged line's row, once per move", () => {
    let drag!: TimelineDrag;
    act(() => void (drag = new TimelineDrag(store, { lineId: "b", wordIndex: 0, part: "word" }, 80, 100, 0, () => {})));
    countFrom();
    act(() => drag.move(140, 0));
    act(() => drag.move(160, 0));
    expect(rendered()).toEqual({ parts: { lyrics: 2 }, rows: { b: 2 }, stage: 0 });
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
    expect(rendered()).toEqual({ parts: { lyrics: 1 }, rows: { d: 1 }, stage: 0 });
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
