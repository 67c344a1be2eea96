import { createStore } from "jotai";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  currentLines, currentProject, edit, history, isDirty, recordSnapshot, redo, replaceProject,
  setPaletteColor, setStyleField, styleField, undo, type Store,
} from "./editor";
import { sampleProject } from "./fixtures";
import type { Project } from "./schema";

let store: Store;
let t = 0;
const at = (ms: number) => {
  t = ms;
  vi.setSystemTime(ms);
};
const rename = (name: string) => (p: Project) => ({ ...p, name });

beforeEach(() => {
  vi.useFakeTimers();
  at(10_000);
  store = createStore();
  store.set(currentProject, sampleProject());
});
afterEach(() => vi.useRealTimers());

describe("edit and coalescing", () => {
  it.each([
    ["same key 1199 ms apart", "lyrics", "lyrics", 1199, 1],
    ["same key 1200 ms apart", "lyrics", "lyrics", 1200, 2],
    ["different keys", "lyrics", "name", 10, 2],
    ["no key", null, null, 10, 2],
  ] as const)("%s", (_name, k1, k2, gap, steps) => {
    edit(rename("a"), k1, store);
    at(t + gap);
    edit(rename("b"), k2, store);
    expect(store.get(history).past).toHaveLength(steps);
  });

  it("sets updatedAt, empties future and records key and time", () => {
    edit(rename("a"), "name", store);
    expect(store.get(currentProject)?.updatedAt).toBe(10_000);
    expect(store.get(history)).toMatchObject({ key: "name", at: 10_000, future: [] });
  });

  it("an updater that returns the same project makes no step and keeps updatedAt", () => {
    edit((p) => p, "name", store);
    expect(store.get(history).past).toHaveLength(0);
    expect(store.get(currentProject)?.updatedAt).toBe(1000);
  });

  it("does nothing without an open project", () => {
    store.set(currentProject, null);
    edit(rename("a"), null, store);
    expect(store.get(history).past).toHaveLength(0);
  });

  it("the 101st edit drops the oldest snapshot; undo then works 100 times", () => {
    for (let i = 1; i <= 101; i++) edit(rename(`n${i}`), null, store);
    const h = store.get(history);
    expect(h.past).toHaveLength(100);
    expect(h.past[0]?.name).toBe("n1");
    for (let i = 0; i < 100; i++) undo(store);
    expect(store.get(currentProject)?.name).toBe("n1");
    undo(store);
    expect(store.get(currentProject)?.name).toBe("n1");
  });
});

describe("undo and redo", () => {
  it("round-trips and restores updatedAt", () => {
    edit(rename("a"), null, store);
    at(20_000);
    edit(rename("b"), null, store);
    undo(store);
    expect(store.get(currentProject)).toMatchObject({ name: "a", updatedAt: 10_000 });
    expect(store.get(history)).toMatchObject({ key: null, at: 0 });
    redo(store);
    expect(store.get(currentProject)).toMatchObject({ name: "b", updatedAt: 20_000 });
    redo(store);
    expect(store.get(currentProject)?.name).toBe("b");
  });

  it("an edit after an undo empties future", () => {
    edit(rename("a"), null, store);
    undo(store);
    expect(store.get(history).future).toHaveLength(1);
    edit(rename("c"), null, store);
    expect(store.get(history).future).toHaveLength(0);
  });

  it("undo after coalescing returns to before the burst; a keyed edit after undo starts a new step", () => {
    edit(rename("a"), "name", store);
    edit(rename("ab"), "name", store);
    undo(store);
    expect(store.get(currentProject)?.name).toBe("Song");
    edit(rename("x"), "name", store);
    edit(rename("xy"), "name", store);
    expect(store.get(history).past).toHaveLength(1);
  });
});

describe("replaceProject and recordSnapshot", () => {
  it("replaceProject makes no step and keeps updatedAt", () => {
    replaceProject((p) => ({ ...p, thumb: "data:" }), store);
    expect(store.get(history).past).toHaveLength(0);
    expect(store.get(currentProject)).toMatchObject({ thumb: "data:", updatedAt: 1000 });
  });
  it("recordSnapshot pushes the pre-drag project as one step", () => {
    const before = store.get(currentProject)!;
    edit(rename("a"), "k", store);
    undo(store);
    replaceProject(rename("dragged"), store);
    recordSnapshot(before, store);
    expect(store.get(history)).toMatchObject({ key: null, at: 0, future: [] });
    undo(store);
    expect(store.get(currentProject)).toBe(before);
  });
});

describe("style fields", () => {
  it.each([
    ["the same value changes nothing, not even templateId", 54, 0, "builtin:blue-story"],
    ["another value detaches the template", 60, 1, null],
  ] as const)("%s", (_name, value, steps, templateId) => {
    replaceProject((p) => ({ ...p, templateId: "builtin:blue-story" }), store);
    setStyleField("text", "size", value, store);
    expect(store.get(history).past).toHaveLength(steps);
    expect(store.get(currentProject)?.templateId).toBe(templateId);
    expect(styleField("text", "size", store)).toBe(value);
  });
  it("uses the key style.group.field so a burst is one step", () => {
    setStyleField("text", "size", 60, store);
    setStyleField("text", "size", 61, store);
    expect(store.get(history)).toMatchObject({ key: "style.text.size" });
    expect(store.get(history).past).toHaveLength(1);
  });
  it("palette rows edit with the key style.palette.<row>", () => {
    setPaletteColor(1, "#000000", store);
    setPaletteColor(1, "#111111", store);
    expect(store.get(history)).toMatchObject({ key: "style.palette.1" });
    expect(store.get(history).past).toHaveLength(1);
    expect(store.get(currentProject)?.style.palette).toEqual(["#24B1B1", "#111111", "#E37434"]);
    expect(store.get(currentProject)?.templateId).toBeNull();
  });
  it("the same palette colour still counts as a change and clears the template", () => {
    replaceProject((p) => ({ ...p, templateId: "builtin:blue-story" }), store);
    const before = store.get(currentProject)!;
    setPaletteColor(1, "#FFE2AF", store);
    expect(store.get(history).past).toHaveLength(1);
    expect(store.get(history)).toMatchObject({ key: "style.palette.1" });
    expect(store.get(currentProject)?.templateId).toBeNull();
    expect(store.get(currentProject)?.style.palette).toEqual(before.style.palette);
    setPaletteColor(3, "#FFE2AF", store);
    expect(store.get(history).past).toHaveLength(1);
  });
  it("shares unchanged groups between snapshots", () => {
    const before = store.get(currentProject)!;
    setStyleField("text", "size", 60, store);
    const after = store.get(currentProject)!;
    expect(after.style.background).toBe(before.style.background);
    expect(after.lines).toBe(before.lines);
  });
});

describe("derived cells and isDirty", () => {
  it("currentLines stays identical without a project", () => {
    store.set(currentProject, null);
    expect(store.get(currentLines)).toBe(store.get(currentLines));
    expect(store.get(currentLines)).toEqual([]);
  });
  it.each([
    ["never saved", null, 5, true],
    ["edited after save", { path: "/a.vnk", savedAt: 4 }, 5, true],
    ["saved at the edit", { path: "/a.vnk", savedAt: 5 }, 5, false],
  ] as const)("isDirty: %s", (_name, file, updatedAt, dirty) => {
    expect(isDirty(sampleProject({ file, updatedAt }))).toBe(dirty);
  });
});
