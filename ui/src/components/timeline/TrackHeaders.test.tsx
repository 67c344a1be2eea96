import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createStore, Provider } from "jotai";
import { afterEach, describe, expect, it } from "vitest";
import { currentProject, history } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { TrackHeaders } from "./TrackHeaders";

function show(over: Record<string, unknown>) {
  const store = createStore();
  store.set(currentProject, sampleProject(over));
  render(
    <Provider store={store}>
      <TrackHeaders />
    </Provider>,
  );
  return store;
}

afterEach(cleanup);

const metas = () => screen.getAllByTestId("track-meta").map((el) => el.textContent);

describe("track headers", () => {
  it.each([
    [{ lines: [], mediaName: "" }, ["Not aligned", "Audio"]],
    [{ mediaName: "song.mp3" }, ["1 lines · 1 words", "song.mp3"]],
    [
      { stems: { instrumental: "i", vocals: "v" }, vocals: { level: 0.5, mutes: [{ start: 1, end: 2 }] }, mediaName: "a.wav" },
      ["1 lines · 1 words", "50% · 1 muted", "a.wav"],
    ],
  ])("show the lanes' meta texts %#", (over, texts) => {
    show(over);
    expect(metas()).toEqual(texts);
  });

  it("turns the vocals off and on again, one undo step per press", () => {
    const store = show({ stems: { instrumental: "i", vocals: "v" }, vocals: { level: 0.6, mutes: [] } });
    act(() => fireEvent.click(screen.getByRole("button", { name: "Turn vocals off" })));
    expect(store.get(currentProject)!.vocals.level).toBe(0);
    expect(store.get(currentProject)!.audioTrack).toBe("instrumental");
    expect(metas()[1]).toBe("Off");
    act(() => fireEvent.click(screen.getByRole("button", { name: "Turn vocals on" })));
    expect(store.get(currentProject)!.vocals.level).toBe(0.6);
    expect(store.get(history).past).toHaveLength(2);
  });
});
