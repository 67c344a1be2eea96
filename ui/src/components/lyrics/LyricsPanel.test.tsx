import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { Provider } from "jotai";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TooltipProvider } from "@/components/ui/tooltip";
import { fakeClock } from "@/lib/clock/fakes.test-util";
import { analysis, currentProject, history, selectedLineId, undo } from "@/lib/model/editor";
import { testEnv } from "@/lib/timing/env.test-util";
import { LyricsPanel } from "./LyricsPanel";
import { TimingEnvOverrides } from "./timing-env";

const LINES = [
  { id: "a", words: [{ text: "ខ្ញុំ ", start: 1, end: 1.5 }, { text: "ស្រឡាញ់", start: 2, end: 3 }] },
  { id: "b", words: [{ text: "អ្នក", start: 6, end: 7 }] },
];

async function show(over: Record<string, unknown>) {
  const t = await testEnv(over);
  t.store.set(analysis, { duration: 20, pcm16k: new Float32Array(20 * 16000) } as { duration: number });
  const { clock, media } = fakeClock(20);
  render(
    <Provider store={t.store}>
      <TimingEnvOverrides value={t.env}>
        <TooltipProvider>
          <LyricsPanel clock={clock} />
        </TooltipProvider>
      </TimingEnvOverrides>
    </Provider>,
  );
  const project = () => t.store.get(currentProject)!;
  return { ...t, media, project, steps: () => t.store.get(history).past.length };
}

const view = (name: string) => screen.getByRole("button", { name });

afterEach(cleanup);

describe("the lyrics panel", () => {
  it("without lines opens on the text, and switches to the timed lines after an alignment", async () => {
    const { env } = await show({ lines: [], lyrics: "ខ្ញុំ ស្រឡាញ់\nអ្នក" });
    env.native.isDesktop = false;
    env.native.alignLyrics.mockResolvedValue([
      { text: "ខ្ញុំ", start: 1, end: 1.4 }, { text: "ស្រឡាញ់", start: 1.5, end: 2 }, { text: "អ្នក", start: 3, end: 3.5 },
    ]);
    expect(view("Text").getAttribute("aria-pressed")).toBe("true");
    expect((view("Timed lines") as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByTestId("lyrics-count").textContent).toBe("2 lines");
    fireEvent.click(screen.getByRole("button", { name: "Align lyrics to the vocals" }));
    await waitFor(() => expect(screen.getAllByTestId("lyric-row")).toHaveLength(2));
    expect(view("Timed lines").getAttribute("aria-pressed")).toBe("true");
  });

  it("switches to the timed lines when lines arrive from elsewhere (the automatic alignment on opening)", async () => {
    const { store } = await show({ lines: [], lyrics: "ខ្ញុំ ស្រឡាញ់\nអ្នក" });
    expect(view("Text").getAttribute("aria-pressed")).toBe("true");
    act(() => store.set(currentProject, { ...store.get(currentProject)!, lines: LINES }));
    await waitFor(() => expect(view("Timed lines").getAttribute("aria-pressed")).toBe("true"));
    expect(screen.getAllByTestId("lyric-row")).toHaveLength(2);
  });

  it("with lines opens on the timed lines, each row with its time and number", async () => {
    await show({ lines: LINES });
    expect(view("Timed lines").getAttribute("aria-pressed")).toBe("true");
    expect(screen.getAllByTestId("lyric-row").map((r) => r.firstElementChild!.textContent)).toEqual(["0:01.01", "0:06.02"]);
  });

  it("a paragraph typed quickly is one undo step; after a long pause typing starts another", async () => {
    const { store, project, steps } = await show({ lines: [], lyrics: "" });
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(100_000);
    const area = screen.getByLabelText("Lyrics") as HTMLTextAreaElement;
    expect(area.getAttribute("spellcheck")).toBe("false");
    expect(area.placeholder.split("\n")).toHaveLength(5);
    const paragraph = "ខ្ញុំ ស្រឡាញ់ អ្នក\nភ្លៀង ធ្លាក់";
    for (let i = 1; i <= paragraph.length; i++) {
      vi.setSystemTime(100_000 + i * 300);
      fireEvent.change(area, { target: { value: paragraph.slice(0, i) } });
    }
    expect(project().lyrics).toBe(paragraph);
    expect(screen.getByTestId("lyrics-count").textContent).toBe("2 lines");
    expect(steps()).toBe(1);
    vi.setSystemTime(100_000 + paragraph.length * 300 + 1300);
    fireEvent.change(area, { target: { value: `${paragraph}!` } });
    expect(steps()).toBe(2);
    vi.useRealTimers();
    act(() => undo(store));
    act(() => undo(store));
    expect(project().lyrics).toBe("");
  });

  it("a row click selects and seeks; a click in its input does neither; Escape restores the text", async () => {
    const { store, media, project, env } = await show({ lines: LINES });
    const [, second] = screen.getAllByTestId("lyric-row");
    fireEvent.click(second!);
    expect([store.get(selectedLineId), media.currentTime]).toEqual(["b", 6]);
    const input = screen.getByLabelText("Line 1") as HTMLInputElement;
    fireEvent.click(input);
    expect([store.get(selectedLineId), media.currentTime]).toEqual(["b", 6]);
    input.focus();
    fireEvent.change(input, { target: { value: "ផ្សេង" } });
    fireEvent.keyDown(input, { key: "Escape" });
    expect(input.value).toBe("ខ្ញុំ ស្រឡាញ់");
    expect(project().lines[0]).toEqual(LINES[0]);
    expect(env.native.alignLyrics).not.toHaveBeenCalled();
  });

  it("Enter commits a new line text, which is re-aligned", async () => {
    const { project, env } = await show({ lines: LINES });
    env.native.alignLyrics.mockResolvedValue([{ text: "ផ្កា", start: 0.5, end: 1 }]);
    const input = screen.getByLabelText("Line 2") as HTMLInputElement;
    input.focus();
    fireEvent.change(input, { target: { value: "ផ្កា" } });
    fireEvent.keyDown(input, { key: "Enter" });
    await waitFor(() => expect(project().lines[1]!.words).toEqual([{ text: "ផ្កា", start: 3.5, end: 4 }]));
    expect(project().lyrics).toBe("ខ្ញុំ ស្រឡាញ់\nផ្កា");
    expect(input.value).toBe("ផ្កា");
  });

  it("\"Delete line\" removes the row and rebuilds the lyrics in one step; the mute toggle shows only with stems", async () => {
    const { project, steps } = await show({ lines: LINES });
    expect(screen.queryByRole("button", { name: "Mute vocals on this line" })).toBeNull();
    fireEvent.click(screen.getAllByRole("button", { name: "Delete line" })[0]!);
    expect(screen.getAllByTestId("lyric-row")).toHaveLength(1);
    expect([project().lyrics, steps()]).toEqual(["អ្នក", 1]);
  });

  it("with stems a row's toggle mutes its vocals and then reads \"Unmute vocals on this line\"", async () => {
    const { project } = await show({ lines: LINES, stems: { instrumental: "i", vocals: "v" } });
    fireEvent.click(screen.getAllByRole("button", { name: "Mute vocals on this line" })[1]!);
    expect(project().vocals.mutes).toEqual([{ start: 5.95, end: 7.1 }]);
    expect(screen.getAllByRole("button", { name: "Unmute vocals on this line" })).toHaveLength(1);
  });
});
