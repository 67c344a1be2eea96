// @vitest-environment node
import { IDBFactory } from "fake-indexeddb";
import { beforeEach, describe, expect, it } from "vitest";
import { createProjectStore, type ProjectStore } from "./store";
import { sampleProject } from "./fixtures";

let factory: IDBFactory;
let store: ProjectStore;
beforeEach(() => {
  factory = new IDBFactory();
  store = createProjectStore(factory);
});

/** Writes raw values straight into a store, as an older page might have. */
async function putRaw(storeName: string, key: string, value: unknown) {
  await store.listProjects(); // opens and creates the stores
  const db = await new Promise<IDBDatabase>((res, rej) => {
    const r = factory.open("vornaki");
    r.onsuccess = () => res(r.result);
    r.onerror = () => rej(r.error);
  });
  await new Promise<void>((res, rej) => {
    const tx = db.transaction(storeName, "readwrite");
    tx.objectStore(storeName).put(value, key);
    tx.oncomplete = () => res();
    tx.onerror = () => rej(tx.error);
  });
  db.close();
}

describe("ProjectStore", () => {
  it("creates the three stores in one database", async () => {
    await store.listProjects();
    const db = await new Promise<IDBDatabase>((res) => {
      const r = factory.open("vornaki");
      r.onsuccess = () => res(r.result);
    });
    expect([...db.objectStoreNames].sort()).toEqual(["media", "projects", "templates"]);
    db.close();
  });

  it("lists valid projects newest first, ties in key order, skipping invalid ones", async () => {
    await store.putProject(sampleProject({ id: "b", updatedAt: 5 }));
    await store.putProject(sampleProject({ id: "a", updatedAt: 5 }));
    await store.putProject(sampleProject({ id: "c", updatedAt: 9 }));
    await putRaw("projects", "bad", { ...sampleProject({ id: "bad" }), aspect: "wide" });
    expect((await store.listProjects()).map((p) => p.id)).toEqual(["c", "a", "b"]);
  });

  it("getProject reads through the schema and raises on an invalid record", async () => {
    await putRaw("projects", "p", { ...sampleProject({ id: "p" }), style: { text: { size: 200 } }, junk: 1 });
    const p = await store.getProject("p");
    expect(p?.style.text.size).toBe(54);
    expect(p && "junk" in p).toBe(false);
    await putRaw("projects", "q", { ...sampleProject({ id: "q" }), aspect: "wide" });
    await expect(store.getProject("q")).rejects.toThrow();
    expect(await store.getProject("missing")).toBeNull();
  });

  it("stores records unchanged", async () => {
    const raw = { ...sampleProject(), extra: "kept in storage" };
    await store.putProject(raw);
    const db = await new Promise<IDBDatabase>((res) => {
      const r = factory.open("vornaki");
      r.onsuccess = () => res(r.result);
    });
    const stored = await new Promise((res) => {
      const r = db.transaction("projects").objectStore("projects").get("p1");
      r.onsuccess = () => res(r.result);
    });
    db.close();
    expect(stored).toEqual(raw);
  });

  it("keeps media as blobs", async () => {
    await store.putMedia("m", new Blob([new Uint8Array([1, 2, 3])], { type: "audio/wav" }));
    const blob = await store.getMedia("m");
    expect(blob?.type).toBe("audio/wav");
    expect([...new Uint8Array(await blob!.arrayBuffer())]).toEqual([1, 2, 3]);
    await store.deleteMedia("m");
    expect(await store.getMedia("m")).toBeNull();
  });

  it("deleteProject leaves no blob behind", async () => {
    const p = sampleProject({ imageId: "img", stems: { instrumental: "inst", vocals: "voc" } });
    await store.putProject(p);
    for (const id of ["m1", "img", "inst", "voc", "other"]) await store.putMedia(id, new Blob([id]));
    await store.deleteProject(p);
    expect(await store.getProject("p1")).toBeNull();
    for (const id of ["m1", "img", "inst", "voc"]) expect(await store.getMedia(id)).toBeNull();
    expect(await store.getMedia("other")).not.toBeNull();
  });

  it("lists templates oldest first and skips invalid ones", async () => {
    await store.putTemplate({ id: "t2", name: "B", style: sampleProject().style, builtin: false, createdAt: 20 });
    await store.putTemplate({ id: "t1", name: "A", style: sampleProject().style, builtin: false, createdAt: 10 });
    await putRaw("templates", "t0", { id: "t0", name: "broken" });
    expect((await store.listTemplates()).map((t) => t.id)).toEqual(["t1", "t2"]);
    await store.deleteTemplate("t1");
    expect((await store.listTemplates()).map((t) => t.id)).toEqual(["t2"]);
  });

  it("newId gives distinct UUIDs", () => {
    const a = store.newId();
    expect(a).toMatch(/^[0-9a-f-]{36}$/);
    expect(store.newId()).not.toBe(a);
  });
});

describe("replaceMedia", () => {
  it("replaces a stored blob, and stores nothing under an id that holds none", async () => {
    await store.putMedia("si", new Blob(["wav"], { type: "audio/wav" }));
    expect(await store.replaceMedia("si", new Blob(["m4a"], { type: "audio/mp4" }))).toBe(true);
    expect(await store.replaceMedia("gone", new Blob(["m4a"]))).toBe(false);
    expect([(await store.getMedia("si"))?.type, await store.getMedia("gone")]).toEqual(["audio/mp4", null]);
  });
});

describe("the start-up sweep", () => {
  const blob = (text: string) => new Blob([text]);
  /** Keys of the media store as they are. */
  const mediaKeys = async (s: ProjectStore, keys: string[]) => {
    const found: string[] = [];
    for (const k of keys) if (await s.getMedia(k)) found.push(k);
    return found;
  };

  it("removes the blobs no record names, such as stems stored just before a crash; named ones stay, even by a record the schema rejects", async () => {
    // The session before: a project, another the page cannot read, and the
    // two stems of a separation whose record was never written.
    await store.putProject(sampleProject({ id: "p1", mediaId: "m1", imageId: "img", stems: { instrumental: "si", vocals: "sv" } }));
    await putRaw("projects", "bad", { ...sampleProject({ id: "bad", mediaId: "m-bad" }), aspect: "round" });
    for (const id of ["m1", "img", "si", "sv", "m-bad", "new-inst", "new-voc"]) await store.putMedia(id, blob(id));
    const next = createProjectStore(factory, "vornaki", { sweep: true });
    await next.putTemplate({ id: "t", name: "T", style: sampleProject().style, builtin: false, createdAt: 1 });
    expect(await mediaKeys(next, ["m1", "img", "si", "sv", "m-bad", "new-inst", "new-voc"])).toEqual(["m1", "img", "si", "sv", "m-bad"]);
  });

  it("never takes a blob stored in this session for an orphan, even one stored before its record as the sweep starts", async () => {
    await store.putMedia("old-orphan", blob("x"));
    const next = createProjectStore(factory, "vornaki", { sweep: true });
    // A project created at once: its song first, then its record.
    const listed = next.listProjects();
    await next.putMedia("fresh-song", blob("song"));
    await next.putProject(sampleProject({ id: "fresh", mediaId: "fresh-song" }));
    expect((await listed).map((p) => p.id)).toEqual([]);
    expect(await mediaKeys(next, ["old-orphan", "fresh-song"])).toEqual(["fresh-song"]);
  });

  it("a store without the sweep removes nothing", async () => {
    await store.putMedia("orphan", blob("x"));
    const next = createProjectStore(factory);
    await next.putMedia("other", blob("y"));
    expect(await mediaKeys(next, ["orphan", "other"])).toEqual(["orphan", "other"]);
  });
});
