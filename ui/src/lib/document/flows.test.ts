// @vitest-environment node
import { describe, expect, it } from "vitest";
import { currentProject, edit, isDirty, redo, replaceProject, undo } from "../model/editor";
import { documentTestEnv } from "./document.test-util";
import { projectMedia } from "../model/media";
import { encodeProjectFile } from "./encode";
import { FILE_KIND, readDocument, SONG_MISSING, STEM_MISSING } from "./format";
import { openProjectFile, saveProject } from "./flows";

const WAV_STEMS = {
  project: { stems: { instrumental: "si", vocals: "sv" } },
  media: { m1: ["audio/mpeg", "song"], si: ["audio/wav", "inst"], sv: ["audio/wav", "voc"] } as Record<string, [string, string]>,
};
const text = (d: Uint8Array) => new TextDecoder().decode(d);

describe("saveProject: where it writes", () => {
  const cases: [string, { file?: { path: string; savedAt: number } | null; name?: string }, boolean, string | null, string | null, string | null][] = [
    // name, project, save-as, dialog answer, expected suggestion (null: no dialog), expected target
    ["a saved project writes to its file without asking", { file: { path: "/d/old.vnk", savedAt: 1 } }, false, null, null, "/d/old.vnk"],
    ["save-as always asks", { file: { path: "/d/old.vnk", savedAt: 1 } }, true, "/d/new.vnk", "Song.vnk", "/d/new.vnk"],
    ["an unsaved project asks, suggesting its name", {}, false, "/d/Song.vnk", "Song.vnk", "/d/Song.vnk"],
    ["an unnamed project suggests Untitled", { name: "" }, false, "/d/x.vnk", "Untitled.vnk", "/d/x.vnk"],
    ["a chosen path in upper case is kept", {}, false, "/d/LOUD.VNK", "Song.vnk", "/d/LOUD.VNK"],
    ["a chosen path without the extension gets it", {}, false, "/d/plain", "Song.vnk", "/d/plain.vnk"],
    ["a cancelled dialog writes nothing", {}, false, null, "Song.vnk", null],
  ];
  it.each(cases)("%s", async (_name, project, saveAs, answer, suggestion, target) => {
    const t = await documentTestEnv({ project, media: { m1: ["audio/mpeg", "song"] } });
    t.env.native.saveDialog.mockResolvedValue(answer);
    t.advance(1000);
    expect(await saveProject(saveAs, t.env)).toBe(target !== null);
    expect(t.env.native.saveDialog.mock.calls).toEqual(suggestion === null ? [] : [[{ default_path: suggestion, filters: [FILE_KIND] }]]);
    expect([...t.disk.keys()]).toEqual(target === null ? [] : [target]);
    const after = t.env.store.get(currentProject)!;
    expect(after.file).toEqual(target === null ? (project.file ?? null) : { path: target, savedAt: 1_700_000_001_000 });
    expect(after.updatedAt).toBe(t.project!.updatedAt);
    if (target) expect(isDirty(after)).toBe(false);
  });

  it("without an open project there is nothing to save", async () => {
    const t = await documentTestEnv({ project: null });
    expect(await saveProject(true, t.env)).toBe(false);
    expect(t.env.native.saveDialog).not.toHaveBeenCalled();
  });
});

describe("saveProject: stems", () => {
  it("WAV stems become M4A at the first save, stored back under their ids; the second save converts nothing", async () => {
    const t = await documentTestEnv({ ...WAV_STEMS, project: { ...WAV_STEMS.project, file: { path: "/d/a.vnk", savedAt: 1 } } });
    await saveProject(false, t.env);
    expect(t.env.encodeM4a).toHaveBeenCalledTimes(2);
    expect((await t.storage()).media).toEqual({ m1: "audio/mpeg:song", si: "audio/mp4:m4a(inst)", sv: "audio/mp4:m4a(voc)" });
    const stems = readDocument(t.disk.get("/d/a.vnk")!).stems!;
    expect([stems.instrumental.type, text(stems.instrumental.data), text(stems.vocals.data)]).toEqual(["audio/mp4", "m4a(inst)", "m4a(voc)"]);
    await saveProject(false, t.env);
    expect(t.env.encodeM4a).toHaveBeenCalledTimes(2);
    expect(t.env.decodeAudioFile).toHaveBeenCalledTimes(2);
    expect(text(readDocument(t.disk.get("/d/a.vnk")!).stems!.vocals.data)).toBe("m4a(voc)");
  });
});

describe("saveProject: failures leave the file, the project and storage as they were", () => {
  const saved = { path: "/d/a.vnk", savedAt: 1 };
  const cases: [string, (t: Awaited<ReturnType<typeof documentTestEnv>>) => void, Record<string, [string, string]>, string][] = [
    ["a path that is not writable", (t) => t.env.native.writeProject.mockRejectedValue(new Error("Permission denied (os error 13)")), WAV_STEMS.media, "Permission denied (os error 13)"],
    ["a full disk", (t) => t.env.native.writeProject.mockRejectedValue(new Error("No space left on device (os error 28)")), WAV_STEMS.media, "No space left on device (os error 28)"],
    ["no AAC encoder", (t) => t.env.encodeM4a.mockRejectedValue(new Error("This system has no AAC encoder")), WAV_STEMS.media, "This system has no AAC encoder"],
    ["the song blob is missing", () => undefined, { si: ["audio/wav", "inst"], sv: ["audio/wav", "voc"] }, SONG_MISSING],
    ["a stem blob is missing", () => undefined, { m1: ["audio/mpeg", "song"], si: ["audio/wav", "inst"] }, STEM_MISSING],
  ];
  it.each(cases)("%s", async (_name, arrange, media, message) => {
    const t = await documentTestEnv({ project: { ...WAV_STEMS.project, file: saved }, media });
    t.disk.set("/d/a.vnk", new Uint8Array([1, 2, 3]));
    arrange(t);
    const before = await t.storage();
    await expect(saveProject(false, t.env)).rejects.toThrow(message);
    expect([...t.disk.get("/d/a.vnk")!]).toEqual([1, 2, 3]);
    expect(t.env.store.get(currentProject)).toBe(t.project);
    expect(await t.storage()).toEqual(before);
  });
});

describe("saveProject: changes while the file is written", () => {
  const cases: [string, (t: Awaited<ReturnType<typeof documentTestEnv>>) => void, boolean][] = [
    ["an edit keeps the project dirty", (t) => edit((p) => ({ ...p, name: "Edited" }), null, t.env.store), true],
    ["an edit in the same millisecond keeps it dirty", (t) => edit((p) => ({ ...p, name: "Edited" }), null, t.env.store), true],
    ["a new thumbnail leaves it clean", (t) => replaceProject((p) => ({ ...p, thumb: "data:," }), t.env.store), false],
  ];
  it.each(cases)("%s", async (name, change, dirty) => {
    const t = await documentTestEnv({ project: { file: { path: "/d/a.vnk", savedAt: 1 } }, media: { m1: ["audio/mpeg", "song"] } });
    const write = t.env.native.writeProject.getMockImplementation()!;
    t.env.native.writeProject.mockImplementation(async (path, bytes) => {
      change(t);
      if (name.includes("same millisecond")) t.env.store.set(currentProject, { ...t.env.store.get(currentProject)!, updatedAt: t.project!.updatedAt });
      // The write ends a minute after the edit's own clock.
      t.advance(Date.now() + 60_000 - t.env.now());
      await write(path, bytes);
    });
    expect(await saveProject(false, t.env)).toBe(true);
    const after = t.env.store.get(currentProject)!;
    expect(isDirty(after)).toBe(dirty);
    expect(after.file?.path).toBe("/d/a.vnk");
    expect((readDocument(t.disk.get("/d/a.vnk")!).project as { name: string }).name).toBe("Song");
  });

  it("a project closed during the save is left alone", async () => {
    const t = await documentTestEnv({ media: { m1: ["audio/mpeg", "song"] } });
    t.env.native.saveDialog.mockResolvedValue("/d/a.vnk");
    t.env.native.writeProject.mockImplementation(async () => void t.env.store.set(currentProject, null));
    expect(await saveProject(false, t.env)).toBe(true);
    expect(t.env.store.get(currentProject)).toBeNull();
  });
});

describe("saving while the project's own document is opened", () => {
  it("stores no converted stem that the opened record does not name", async () => {
    const t = await documentTestEnv({ ...WAV_STEMS, project: { ...WAV_STEMS.project, file: { path: "/d/a.vnk", savedAt: 1 } } });
    const older = await documentTestEnv({ ...WAV_STEMS, project: WAV_STEMS.project });
    t.disk.set("/d/a.vnk", await encodeProjectFile(older.project!, older.env));
    const write = t.env.native.writeProject.getMockImplementation()!;
    // The document is opened while the save writes its file.
    t.env.native.writeProject.mockImplementationOnce(async (path, bytes) => {
      await openProjectFile("/d/a.vnk", t.env);
      await write(path, bytes);
    });
    expect(await saveProject(false, t.env)).toBe(true);
    const opened = (await t.projects.getProject("p1"))!;
    expect(opened.stems).not.toEqual(WAV_STEMS.project.stems);
    expect(Object.keys((await t.storage()).media).sort()).toEqual(projectMedia(opened).sort());
  });
});

describe("undo and redo across a save", () => {
  const cases: [string, { path: string; savedAt: number } | null, boolean, string][] = [
    // name, the project's file before, save-as, the file saved to (and where Ctrl+S writes after the undo)
    ["a never-saved project: edit, save, undo", null, false, "/d/A.vnk"],
    ["a saved project: edit, save as B, undo", { path: "/d/A.vnk", savedAt: 1 }, true, "/d/B.vnk"],
  ];
  it.each(cases)("%s: the file stays, the project is unsaved, and Ctrl+S writes there without asking", async (_name, file, saveAs, target) => {
    const t = await documentTestEnv({ project: { file }, media: { m1: ["audio/mpeg", "song"] } });
    t.env.native.saveDialog.mockResolvedValue(target);
    edit((p) => ({ ...p, name: "Edited" }), null, t.env.store);
    t.advance(Date.now() + 1000 - t.env.now());
    expect(await saveProject(saveAs, t.env)).toBe(true);
    undo(t.env.store);
    const undone = t.env.store.get(currentProject)!;
    expect([undone.name, undone.file?.path, isDirty(undone)]).toEqual(["Song", target, true]);
    redo(t.env.store);
    expect([t.env.store.get(currentProject)!.name, isDirty(t.env.store.get(currentProject)!)]).toEqual(["Edited", false]);
    undo(t.env.store);
    t.env.native.saveDialog.mockClear();
    t.env.native.writeProject.mockClear();
    expect(await saveProject(false, t.env)).toBe(true);
    expect(t.env.native.saveDialog).not.toHaveBeenCalled();
    expect(t.env.native.writeProject.mock.calls.map(([path]) => path)).toEqual([target]);
    expect((readDocument(t.disk.get(target)!).project as { name: string }).name).toBe("Song");
  });
});

describe("openProjectFile", () => {
  it("asks without a path, imports the file and gives its id; a cancelled dialog gives null", async () => {
    const t = await documentTestEnv({ ...WAV_STEMS, project: { ...WAV_STEMS.project, file: { path: "/d/a.vnk", savedAt: 1 } } });
    await saveProject(false, t.env);
    const fresh = await documentTestEnv({ project: null });
    fresh.disk.set("/d/a.vnk", t.disk.get("/d/a.vnk")!);
    expect(await openProjectFile(null, fresh.env)).toBeNull();
    fresh.env.native.openDialog.mockResolvedValue(["/d/a.vnk"]);
    expect(await openProjectFile(undefined, fresh.env)).toBe("p1");
    expect(fresh.env.native.openDialog.mock.calls[0]).toEqual([{ multiple: false, directory: false, filters: [FILE_KIND] }]);
    expect(await openProjectFile("/d/a.vnk", fresh.env)).toBe("p1");
    const stored = (await fresh.projects.getProject("p1"))!;
    expect(isDirty(stored)).toBe(false);
    expect((await fresh.storage()).media).toEqual({ id4: "audio/mpeg:song", id5: "audio/mp4:m4a(inst)", id6: "audio/mp4:m4a(voc)" });
  });

  it("a file that cannot be read fails with the native text", async () => {
    const t = await documentTestEnv({ project: null });
    await expect(openProjectFile("/d/missing.vnk", t.env)).rejects.toThrow("No such file or directory (os error 2)");
    expect(await t.storage()).toEqual({ projects: [], media: {} });
  });
});
