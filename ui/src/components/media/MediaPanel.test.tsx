import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Provider } from "jotai";
import { afterEach, describe, expect, it } from "vitest";
import { TimingEnvOverrides } from "@/components/lyrics/timing-env";
import { TooltipProvider } from "@/components/ui/tooltip";
import { analysis, currentProject, history, separationProgress, separationStartedAt } from "@/lib/model/editor";
import { testEnv } from "@/lib/timing/env.test-util";
import { MediaPanel } from "./MediaPanel";

async function show(over: Record<string, unknown>, desktop = true) {
  const t = await testEnv({ mediaName: "song.mp3", ...over });
  t.env.native.isDesktop = desktop;
  t.store.set(analysis, { duration: 125.5 });
  render(
    <Provider store={t.store}>
      <TimingEnvOverrides value={t.env}>
        <TooltipProvider>
          <MediaPanel />
        </TooltipProvider>
      </TimingEnvOverrides>
    </Provider>,
  );
  return { ...t, project: () => t.store.get(currentProject)!, steps: () => t.store.get(history).past.length };
}
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

afterEach(cleanup);

describe("the media panel", () => {
  it("shows the source, and the cover section only for audio", async () => {
    await show({});
    expect(screen.getByTestId("media-source").textContent).toContain("Audio · 2:05");
    expect(screen.queryByText("Drop or choose an image")).not.toBeNull();
    cleanup();
    await show({ mode: "video" });
    expect(screen.getByTestId("media-source").textContent).toContain("Video · 2:05");
    expect(screen.queryByText("Cover image")).toBeNull();
  });

  it.each([
    [true, false, "Splits the song into instrumental and vocals on your machine. Makes a true karaoke track and sharper alignment."],
    [false, true, "Vocal separation runs in the Vornaki desktop app."],
  ])("in the desktop app %s, \"Separate vocals\" is disabled %s with its note", async (desktop, disabled, note) => {
    await show({}, desktop);
    expect(button("Separate vocals").disabled).toBe(disabled);
    expect(screen.getByTestId("separation-note").textContent).toBe(note);
  });

  it("a running separation shows its stage and percentage instead of the controls", async () => {
    const { store } = await show({});
    act(() => {
      store.set(separationStartedAt, Date.now());
      store.set(separationProgress, { stage: "separate", progress: 0.5 });
    });
    expect(screen.getByTestId("separation-progress").textContent).toMatch(/^Separating…50% · 0:0\d$/);
    expect(screen.queryByRole("button", { name: "Separate vocals" })).toBeNull();
  });

  it("with stems: each audio choice is one step, the vocals level reads Off at 0", async () => {
    const { project, steps } = await show({ stems: { instrumental: "i", vocals: "v" }, audioTrack: "original", vocals: { level: 0, mutes: [] } });
    expect(screen.queryByRole("button", { name: "Remove stems" })).not.toBeNull();
    expect(screen.queryByLabelText("Vocals")).toBeNull();
    fireEvent.click(button("Stems"));
    expect([project().audioTrack, steps()]).toEqual(["instrumental", 1]);
    expect((screen.getByLabelText("Vocals") as HTMLInputElement).value).toBe("Off");
    fireEvent.click(button("Original"));
    expect([project().audioTrack, steps()]).toEqual(["original", 2]);
  });

  it("title and artist edits coalesce per field", async () => {
    const { project, steps } = await show({});
    fireEvent.change(screen.getByPlaceholderText("Song title"), { target: { value: "S" } });
    fireEvent.change(screen.getByPlaceholderText("Song title"), { target: { value: "So" } });
    fireEvent.change(screen.getByPlaceholderText("Artist"), { target: { value: "A" } });
    expect([project().title, project().artist, steps()]).toEqual(["So", "A", 2]);
  });
});
