import { createStore } from "jotai";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentProject, edit } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import type { Project } from "../model/schema";
import { createAutosave, watchAutosave } from "./autosave";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const rename = (name: string) => (p: Project) => ({ ...p, name });

describe("autosave", () => {
  it("writes ten edits within 400 ms once, with the last of them", () => {
    const store = createStore();
    store.set(currentProject, sampleProject());
    const write = vi.fn();
    const leave = watchAutosave(store, write);
    vi.advanceTimersByTime(400);
    write.mockClear();
    for (let i = 0; i < 10; i++) {
      edit(rename(`n${i}`), "name", store);
      vi.advanceTimersByTime(30);
    }
    expect(write).not.toHaveBeenCalled();
    // The last edit was 30 ms ago.
    vi.advanceTimersByTime(369);
    expect(write).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(write.mock.calls.map(([p]) => p.name)).toEqual(["n9"]);
    vi.advanceTimersByTime(5000);
    expect(write).toHaveBeenCalledTimes(1);
    leave();
  });

  it("saves an edit made right before leaving, at once, and stops watching", () => {
    const store = createStore();
    store.set(currentProject, sampleProject());
    const write = vi.fn();
    const leave = watchAutosave(store, write);
    edit(rename("last"), null, store);
    leave();
    expect(write.mock.calls.map(([p]) => p.name)).toEqual(["last"]);
    vi.advanceTimersByTime(1000);
    edit(rename("after"), null, store);
    vi.advanceTimersByTime(1000);
    expect(write).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["the same object again", (a: ReturnType<typeof createAutosave>, p: Project) => a.changed(p), 1],
    ["no project", (a: ReturnType<typeof createAutosave>) => a.changed(null), 0],
  ])("does not restart for %s", (_name, then, writes) => {
    const write = vi.fn();
    const autosave = createAutosave(write);
    const p = sampleProject();
    autosave.changed(p);
    vi.advanceTimersByTime(300);
    then(autosave, p);
    vi.advanceTimersByTime(100);
    expect(write).toHaveBeenCalledTimes(writes);
  });

  it("reports a failed write and keeps saving later changes", async () => {
    const onError = vi.fn();
    const write = vi.fn().mockRejectedValueOnce(new Error("quota")).mockResolvedValue(undefined);
    const autosave = createAutosave(write, onError);
    autosave.changed(sampleProject());
    vi.advanceTimersByTime(400);
    await vi.runAllTimersAsync();
    expect(onError.mock.calls[0]![0]).toEqual(new Error("quota"));
    autosave.changed(sampleProject({ name: "again" }));
    vi.advanceTimersByTime(400);
    expect(write).toHaveBeenCalledTimes(2);
  });

  it("writes nothing on leaving without a project", () => {
    const write = vi.fn();
    createAutosave(write).leave();
    expect(write).not.toHaveBeenCalled();
  });
});
