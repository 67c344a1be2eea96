// @vitest-environment node
import { IDBFactory } from "fake-indexeddb";
import { createStore } from "jotai";
import { describe, expect, it } from "vitest";
import { currentProject, edit, history, undo } from "./editor";
import { sampleProject } from "./fixtures";
import { EMPTY_HISTORY } from "./history";
import { keepMedia } from "./media-keeper";
import { createProjectStore } from "./store";

async function world() {
  const store = createStore();
  const projects = createProjectStore(new IDBFactory());
  const a = sampleProject({ id: "a", mediaId: "ma", imageId: "c1" });
  await projects.putProject(a);
  for (const id of ["ma", "c1", "c2", "c3", "mb"]) await projects.putMedia(id, new Blob([id]));
  store.set(currentProject, a);
  const keeper = keepMedia(store, projects);
  const stored = async () => {
    const found: string[] = [];
    for (const id of ["ma", "c1", "c2", "c3", "mb"]) if (await projects.getMedia(id)) found.push(id);
    return found;
  };
  const cover = (id: string) => edit((p) => ({ ...p, imageId: id }), null, store);
  const settle = async () => {
    await Promise.resolve();
    await keeper.collect();
  };
  return { store, projects, keeper, stored, cover, settle, a };
}

describe("the media keeper", () => {
  it("deletes a let-go blob only once the stored record no longer names it", async () => {
    const w = await world();
    w.cover("c2");
    await w.projects.putProject(w.store.get(currentProject)!); // the autosave
    undo(w.store);
    w.cover("c3"); // c2 is let go of, but the record still names it
    await w.settle();
    expect(await w.stored()).toEqual(["ma", "c1", "c2", "c3", "mb"]);
    await w.projects.putProject(w.store.get(currentProject)!);
    await w.settle();
    expect(await w.stored()).toEqual(["ma", "c1", "c3", "mb"]);
  });

  it("a project left for another in the same moment keeps what it was left with; its history's other blobs go", async () => {
    const w = await world();
    w.cover("c2");
    w.cover("c3");
    const final = w.store.get(currentProject)!;
    await w.projects.putProject(final);
    const b = sampleProject({ id: "b", mediaId: "mb" });
    await w.projects.putProject(b);
    w.store.set(currentProject, b);
    w.store.set(history, EMPTY_HISTORY);
    await w.settle();
    expect(await w.stored()).toEqual(["ma", "c3", "mb"]);
  });

  it.each([
    ["not stored", async (w: Awaited<ReturnType<typeof world>>) => w.projects.deleteProject(w.a)],
    ["unreadable", async (w: Awaited<ReturnType<typeof world>>) => w.projects.putProject({ ...w.a, aspect: "round" } as never)],
  ])("a project whose record is %s keeps the blobs its history let go of", async (_name, spoil) => {
    const w = await world();
    await w.projects.putMedia("c1", new Blob(["c1"]));
    w.cover("c2");
    await spoil(w);
    undo(w.store);
    w.cover("c3");
    await w.settle();
    expect(await w.stored()).toContain("c2");
  });
});
