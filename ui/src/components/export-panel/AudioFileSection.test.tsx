import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { afterEach, describe, expect, it, vi } from "vitest";
import { toast } from "sonner";
import type { AudioAnalysis } from "@/lib/audio/analysis-types";
import type { AudioExportResult } from "@/lib/audio/export-audio";
import { TooltipProvider } from "@/components/ui/tooltip";
import { PlaybackClock } from "@/lib/clock";
import { runAudioExport } from "@/lib/export/panel-run";
import { analysis, currentProject } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { AudioFileSection } from "./AudioFileSection";

vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));
vi.mock("@/lib/export/panel-run", () => ({ runAudioExport: vi.fn() }));

afterEach(cleanup);

// The button's text at the moment each notice is given.
function show() {
  const store = createStore();
  store.set(currentProject, sampleProject());
  store.set(analysis, { duration: 3 } as unknown as AudioAnalysis);
  render(
    <Provider store={store}>
      <TooltipProvider>
        <AudioFileSection clock={new PlaybackClock()} channels="stereo" />
      </TooltipProvider>
    </Provider>,
  );
  const button = () => screen.getByTestId("export-audio");
  const seen: string[] = [];
  for (const kind of ["success", "error"] as const) {
    vi.mocked(toast[kind]).mockImplementation(() => {
      seen.push(`${kind}: ${button().textContent}`);
      return 0;
    });
  }
  return { button, seen };
}

describe("the audio file section", () => {
  it.each([
    ["a saved file", async (): Promise<AudioExportResult> =>
      ({ label: "mix", fileName: "Song-mix.wav", path: null, size: 4, blob: new Blob(["RIFF"]) }), "success: Export audio"],
    ["a failure", async (): Promise<AudioExportResult> => {
      throw new Error("No vocals");
    }, "error: Export audio"],
  ])("%s: the button is back before the notice", async (_, outcome, want) => {
    vi.mocked(runAudioExport).mockImplementationOnce(async (_store, job) => {
      job.onProgress(0.5);
      return outcome();
    });
    const { button, seen } = show();
    fireEvent.click(button());
    await waitFor(() => expect(seen).toHaveLength(1));
    expect(seen).toEqual([want]);
  });
});
