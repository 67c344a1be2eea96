import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Provider } from "jotai";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TooltipProvider } from "@/components/ui/tooltip";
import { fakeClock } from "@/lib/clock/fakes.test-util";
import { analysis } from "@/lib/model/editor";
import type { LyricLine } from "@/lib/model/schema";
import { testEnv } from "@/lib/timing/env.test-util";
import { TimedLines } from "./TimedLines";
import { TimingEnvOverrides } from "./timing-env";

// Every tooltip root that mounts, counted.
const mounted = vi.hoisted(() => ({ roots: 0 }));
vi.mock("@/components/ui/tooltip", async (actual) => {
  const kit = await actual<typeof import("@/components/ui/tooltip")>();
  const { useEffect } = await import("react");
  function Tooltip(props: Parameters<typeof kit.Tooltip>[0]) {
    useEffect(() => void mounted.roots++, []);
    return <kit.Tooltip {...props} />;
  }
  return { ...kit, Tooltip };
});

/** A 2,000-word song: 250 lines of 8 words, a second a word. */
const SONG: LyricLine[] = Array.from({ length: 250 }, (_, l) => ({
  id: `l${l}`,
  words: Array.from({ length: 8 }, (_, w) => ({ text: `ពាក្យ${w} `, start: l * 8 + w, end: l * 8 + w + 0.8 })),
}));

async function show(lines: LyricLine[]) {
  const t = await testEnv({ lines, stems: { instrumental: "i", vocals: "v" } });
  t.store.set(analysis, { duration: 2000, pcm16k: new Float32Array(16000) } as { duration: number });
  render(
    <Provider store={t.store}>
      <TimingEnvOverrides value={t.env}>
        <TooltipProvider>
          <TimedLines clock={fakeClock(2000).clock} />
        </TooltipProvider>
      </TimingEnvOverrides>
    </Provider>,
  );
  return t;
}

/** The shown tip's text (radix also renders it once for assistive technology). */
const tips = () => screen.queryAllByRole("tooltip").map((t) => t.textContent);

// A shown tooltip measures itself (jsdom has no ResizeObserver).
beforeEach(() => vi.stubGlobal("ResizeObserver", class { observe() {} unobserve() {} disconnect() {} }));
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  mounted.roots = 0;
});

describe("the timed lines' tooltips", () => {
  it("a 2,000-word song opens with every row's three buttons and no tooltip mounted", async () => {
    await show(SONG);
    expect(screen.getAllByTestId("lyric-row")).toHaveLength(250);
    const buttons = screen.getByTestId("timed-lines").querySelectorAll("button[data-tip]");
    expect(buttons).toHaveLength(750);
    expect([mounted.roots, tips()]).toEqual([0, []]);
  });

  it.each([
    ["Mute vocals on this line"],
    ["Re-align this line"],
    ["Delete line"],
  ])("%s: its tip shows while the pointer is on it or it has the keyboard's focus", async (label) => {
    await show(SONG.slice(0, 3));
    const button = screen.getAllByRole("button", { name: label })[1]!;
    fireEvent.pointerOver(button);
    expect(tips()).toEqual([label]);
    // Onto the icon inside the button and off it again: still shown.
    const icon = button.querySelector("svg")!;
    fireEvent.pointerOut(button, { relatedTarget: icon });
    fireEvent.pointerOver(icon);
    expect(tips()).toEqual([label]);
    fireEvent.pointerOut(icon, { relatedTarget: screen.getAllByTestId("lyric-row")[1] });
    expect(tips()).toEqual([]);
    act(() => button.focus());
    expect(tips()).toEqual([label]);
    act(() => button.blur());
    expect(tips()).toEqual([]);
    // A press shows none, though it focuses the button.
    fireEvent.pointerDown(button);
    act(() => button.focus());
    expect(tips()).toEqual([]);
    expect(mounted.roots).toBe(2);
  });

  it("one tip at a time: moving to another button shows its text; Escape and scrolling close it", async () => {
    await show(SONG.slice(0, 3));
    const [mute, realign] = [screen.getAllByRole("button", { name: "Mute vocals on this line" })[0]!, screen.getAllByRole("button", { name: "Re-align this line" })[2]!];
    fireEvent.pointerOver(mute);
    fireEvent.pointerOut(mute, { relatedTarget: realign });
    fireEvent.pointerOver(realign);
    expect(tips()).toEqual(["Re-align this line"]);
    fireEvent.keyDown(realign, { key: "Escape" });
    expect(tips()).toEqual([]);
    fireEvent.pointerOver(mute);
    fireEvent.scroll(screen.getByTestId("timed-lines"));
    expect(tips()).toEqual([]);
    // A muted line's toggle reads its new text the next time it shows.
    fireEvent.click(mute);
    const unmute = screen.getByRole("button", { name: "Unmute vocals on this line" });
    fireEvent.pointerOver(unmute);
    expect(tips()).toEqual(["Unmute vocals on this line"]);
  });
});
