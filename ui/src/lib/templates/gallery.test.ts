import { createStore } from "jotai";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { currentProject, history, redo, undo, userTemplates, type Store } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import type { Template } from "@/lib/model/schema";
import { builtinTemplate } from "./index";
import {
  GALLERY_FILTERS, applyTemplate, builtinHeading, builtinsFor, deleteUserTemplate, filterLabel, saveCurrentTemplate,
  savedTemplateText, type TemplateFiles,
} from "./gallery";
import { createThumbnails, isVideoTemplate } from "./thumbnail";

let store: Store;
let files: TemplateFiles & { stored: Map<string, Template> };
beforeEach(() => {
  store = createStore();
  store.set(currentProject, sampleProject({ templateId: "builtin:blue-story" }));
  const stored = new Map<string, Template>();
  let n = 0;
  files = {
    stored,
    newId: () => `t${++n}`,
    putTemplate: vi.fn(async (t: Template) => void stored.set(t.id, t)),
    deleteTemplate: vi.fn(async (id: string) => void stored.delete(id)),
  };
});
const project = () => store.get(currentProject)!;

describe("filter row", () => {
  it("shows All, then the categories in built-in order, with the counts of each grid", () => {
    expect(GALLERY_FILTERS.map(filterLabel)).toEqual(["All", "Visualizer", "Minimal", "Cinematic", "Social", "Video"]);
    expect(GALLERY_FILTERS.map((f) => [builtinHeading(f), builtinsFor(f).length])).toEqual([
      ["All themes", 28], ["Visualizer", 12], ["Minimal", 4], ["Cinematic", 3], ["Social", 2], ["Video", 7],
    ]);
    expect(builtinsFor("social").map((t) => t.id)).toEqual(["builtin:pop", "builtin:bold-captions"]);
  });
});

describe("applying a template", () => {
  it("sets the style and the template id in one undo step, with a style of the project's own", () => {
    const noir = builtinTemplate("builtin:noir")!;
    const before = project();
    applyTemplate(noir, store);
    expect(project().templateId).toBe("builtin:noir");
    expect(project().style).toEqual(noir.style);
    expect(Object.isFrozen(project().style.text)).toBe(false);
    expect(store.get(history).past).toHaveLength(1);
    undo(store);
    expect(project()).toBe(before);
    redo(store);
    expect(project().templateId).toBe("builtin:noir");
  });
});

describe("Save current", () => {
  it.each(["", "   ", "\t \n"])("does nothing for the blank name %j", async (name) => {
    expect(await saveCurrentTemplate(name, store, files)).toBeNull();
    expect(files.putTemplate).not.toHaveBeenCalled();
    expect(store.get(userTemplates)).toEqual([]);
  });

  it("after applying a template: a user template at the end, the project's template, and the same thumbnail", async () => {
    const earlier: Template = { id: "old", name: "Old", style: project().style, builtin: false, createdAt: 1 };
    store.set(userTemplates, [earlier]);
    const velvet = builtinTemplate("builtin:velvet")!;
    applyTemplate(velvet, store);
    const saved = (await saveCurrentTemplate("  Wine night ", store, files, 5000))!;
    expect(saved).toEqual({ id: "t1", name: "Wine night", style: velvet.style, builtin: false, createdAt: 5000 });
    expect(files.stored.get("t1")).toEqual(saved);
    expect(store.get(userTemplates).map((t) => t.id)).toEqual(["old", "t1"]);
    expect(project().templateId).toBe("t1");
    expect(savedTemplateText(saved.name)).toBe("Saved “Wine night”");

    // Both drawn as audio (the user template has no category): one drawing serves both.
    const draw = vi.fn(() => "data:image/jpeg;base64,AAAA");
    const thumbs = createThumbnails({ ensureFont: async () => {}, draw, yieldTask: async () => {} });
    expect(isVideoTemplate(saved)).toBe(false);
    const fromBuiltin = await thumbs.get(velvet.style, false);
    expect(thumbs.cached(saved.style, false)).toBe(fromBuiltin);
    expect(await thumbs.get(saved.style, false)).toBe(fromBuiltin);
    expect(draw).toHaveBeenCalledTimes(1);
  });

  it("keeps everything as it was when the store fails", async () => {
    files.putTemplate = vi.fn(async () => {
      throw new Error("QuotaExceededError");
    });
    await expect(saveCurrentTemplate("Mine", store, files)).rejects.toThrow("QuotaExceededError");
    expect(store.get(userTemplates)).toEqual([]);
    expect(project().templateId).toBe("builtin:blue-story");
  });
});

describe("deleting a user template", () => {
  it("removes it from the store and the list; the project using it keeps its template id", async () => {
    await saveCurrentTemplate("Mine", store, files);
    await saveCurrentTemplate("Other", store, files);
    applyTemplate(store.get(userTemplates)[0]!, store);
    await deleteUserTemplate("t1", store, files);
    expect(files.stored.has("t1")).toBe(false);
    expect(store.get(userTemplates).map((t) => t.name)).toEqual(["Other"]);
    expect(project().templateId).toBe("t1");
  });
});
