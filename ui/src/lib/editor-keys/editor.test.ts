import { createStore } from "jotai";
import { describe, expect, it } from "vitest";
import { fakeClock } from "../clock/fakes.test-util";
import { currentProject, edit, history } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import { runEditorKeyAction } from "./bind";
import { editorKeyHandlers } from "./editor";
import type { EditorKeyAction } from "./keys";

describe("the editor's key handlers", () => {
  it.each<[string, EditorKeyAction[], number]>([
    ["Left seeks 1 s back", [{ kind: "seekBy", seconds: -1 }], 9],
    ["Shift+Right seeks 5 s on", [{ kind: "seekBy", seconds: 5 }], 15],
    ["back past 0 stops at 0", [{ kind: "seekBy", seconds: -5 }, { kind: "seekBy", seconds: -5 }, { kind: "seekBy", seconds: -5 }], 0],
    ["Home seeks to 0", [{ kind: "seekTo", seconds: 0 }], 0],
  ])("%s", (_name, actions, time) => {
    const { clock, media } = fakeClock(60);
    media.currentTime = 10;
    const handlers = editorKeyHandlers(clock, createStore());
    for (const a of actions) runEditorKeyAction(a, handlers);
    expect(media.currentTime).toBe(time);
  });

  it("plays, pauses, undoes and redoes", () => {
    const { clock, media } = fakeClock();
    const store = createStore();
    store.set(currentProject, sampleProject());
    edit((p) => ({ ...p, name: "B" }), null, store);
    const handlers = editorKeyHandlers(clock, store);
    runEditorKeyAction({ kind: "toggle" }, handlers);
    expect(media.paused).toBe(false);
    runEditorKeyAction({ kind: "undo" }, handlers);
    expect(store.get(currentProject)!.name).toBe("Song");
    runEditorKeyAction({ kind: "redo" }, handlers);
    expect(store.get(currentProject)!.name).toBe("B");
    expect(store.get(history).past).toHaveLength(1);
  });
});
