import { cleanup, render, screen } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { afterEach, describe, expect, it } from "vitest";
import { fakeClock } from "@/lib/clock/fakes.test-util";
import { currentProject } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { TimelineContext } from "./context";
import { LyricsLane } from "./LyricsLane";

afterEach(cleanup);

const word = (text: string, start: number) => ({ text, start, end: start + 0.5 });

describe("the lyrics lane", () => {
  it.each([
    ["Khmer words without spaces between them", [word("ខ្ញុំ", 1), word("ស្រឡាញ់", 1.5), word("អ្នក", 2)], "ខ្ញុំស្រឡាញ់អ្នក"],
    ["words carrying their own spaces", [word("Hello ", 1), word("my ", 1.5), word("friend", 2)], "Hello my friend"],
    ["a Khmer phrase break and a trailing space", [word("ខ្ញុំ ", 1), word("ស្រឡាញ់", 1.5), word("អ្នក ", 2)], "ខ្ញុំ ស្រឡាញ់អ្នក"],
  ])("titles a line with its text: %s", (_name, words, title) => {
    const store = createStore();
    store.set(currentProject, sampleProject({ lines: [{ id: "a", words }] }));
    const { clock } = fakeClock();
    render(
      <Provider store={store}>
        <TimelineContext.Provider value={{ clock, zoom: 80, timeAt: () => 0, scroller: { current: null }, viewWidth: 1000 }}>
          <LyricsLane />
        </TimelineContext.Provider>
      </Provider>,
    );
    expect(screen.getByTestId("timeline-line-title").textContent).toBe(title);
  });
});
