import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { afterEach, describe, expect, it } from "vitest";
import { TooltipProvider } from "@/components/ui/tooltip";
import { fakeClock, FakeMedia } from "@/lib/clock/fakes.test-util";
import { StemMixer } from "@/lib/audio/mixer";
import { handOver } from "@/lib/playback";
import { TransportBar } from "./TransportBar";

afterEach(cleanup);

const loopButton = () => screen.getByRole("button", { name: /^(Loop|Disable loop)$/ });

// The transport over the song, with the loop turned on from its button.
function show() {
  const { clock, frames, media } = fakeClock();
  render(
    <Provider store={createStore()}>
      <TooltipProvider>
        <TransportBar clock={clock} />
      </TooltipProvider>
    </Provider>,
  );
  act(() => frames.run());
  act(() => fireEvent.click(loopButton()));
  expect([media.loop, loopButton().getAttribute("aria-label")]).toEqual([true, "Disable loop"]);
  return { clock, frames, media };
}

describe("the loop button", () => {
  it("carries the loop over from the song to the stems and back", () => {
    const { clock, frames, media } = show();
    const stems = new FakeMedia();
    act(() => void handOver(clock, stems));
    act(() => frames.run());
    expect([stems.loop, loopButton().getAttribute("aria-label")]).toEqual([true, "Disable loop"]);
    act(() => fireEvent.click(loopButton()));
    act(() => void handOver(clock, media));
    act(() => frames.run());
    expect([media.loop, loopButton().getAttribute("aria-label")]).toEqual([false, "Loop"]);
  });

  it("shows the loop of another project's song, off, and of its stems once loaded", async () => {
    const { clock, frames, media } = show();
    // Leaving: the clock lets the song go and the mixer is unloaded.
    const mixer = new StemMixer();
    mixer.loop = true;
    mixer.unload();
    clock.detach(media);
    // The next project's song, then its stems.
    const next = new FakeMedia();
    act(() => void handOver(clock, next));
    act(() => frames.run());
    expect([next.loop, loopButton().getAttribute("aria-label")]).toEqual([false, "Loop"]);
    act(() => void handOver(clock, mixer as unknown as FakeMedia));
    act(() => frames.run());
    expect([mixer.loop, loopButton().getAttribute("aria-label")]).toEqual([false, "Loop"]);
  });
});
