// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { windowTitle } from "../app/title";
import { writePending } from "../autosave/pending";
import { unwrittenChanges } from "../autosave/unwritten";
import { encodeProjectFile, importProjectFile } from "../document";
import { documentTestEnv } from "../document/document.test-util";
import { currentProject, edit, replaceProject } from "../model/editor";
import { SAVE_FAILED } from "./autosave";
import { fakePage } from "./fakes.test-util";
import { openEditorPage } from "./load";

beforeEach(() => void vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const flush = () => vi.advanceTimersByTimeAsync(0);
const rename = (page: ReturnType<typeof fakePage>, name: string) => edit((p) => ({ ...p, name }), null, page.store);

describe("the editor's autosave when storage refuses", () => {
  it("says so once with the reason, keeps the unsaved mark, and tries again until a write succeeds", async () => {
    const page = fakePage();
    const visit = openEditorPage("p1", page.env);
    await flush();
    await vi.advanceTimersByTimeAsync(400);
    const full = new Error("QuotaExceededError: the disk is full");
    page.env.projects.putProject.mockRejectedValue(full);
    // Saved to its file a moment ago: only storage holds it back.
    replaceProject((p) => ({ ...p, name: "New name", file: { path: "/a.vnk", savedAt: Date.now() + 60_000 } }), page.store);
    const title = () => windowTitle(page.store.get(currentProject), true, page.store.get(unwrittenChanges));
    expect(title()).toBe("New name \u2014 Vornaki");
    await vi.advanceTimersByTimeAsync(400);
    expect(page.notes).toEqual([[SAVE_FAILED, full.message]]);
    expect(title()).toBe("• New name \u2014 Vornaki");
    await vi.advanceTimersByTimeAsync(10_000);
    expect(page.notes).toHaveLength(1);
    expect(page.writes).toEqual([expect.objectContaining({ name: "Song" })]);
    page.env.projects.putProject.mockImplementation(async (p) => void page.writes.push(p));
    await vi.advanceTimersByTimeAsync(3000);
    expect(page.writes.map((p) => p.name)).toEqual(["Song", "New name"]);
    expect(title()).toBe("New name \u2014 Vornaki");
    visit.leave();
  });
});

describe("the editor's autosave before quitting", () => {
  it("writes an edit made a moment ago at once when the pending writes are asked for", async () => {
    const page = fakePage();
    const visit = openEditorPage("p1", page.env);
    await flush();
    await vi.advanceTimersByTimeAsync(400);
    page.writes.length = 0;
    rename(page, "Just now");
    await vi.advanceTimersByTimeAsync(50);
    expect(page.writes).toEqual([]);
    let written = false;
    void writePending().then(() => (written = true));
    await flush();
    expect([page.writes.map((p) => p.name), written]).toEqual([["Just now"], true]);
    visit.leave();
    expect(page.writes).toHaveLength(1);
    // A visit that has ended owes nothing.
    await writePending();
    expect(page.writes).toHaveLength(1);
  });
});

describe("the editor's autosave when the open project's document is opened", () => {
  it("never writes the old record over the imported one", async () => {
    // The in-memory database answers on real ticks; only the autosave's waits are faked.
    vi.useRealTimers();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    const t = await documentTestEnv({ project: { stems: { instrumental: "si", vocals: "sv" } }, media: { m1: ["audio/wav", "song"], si: ["audio/mp4", "i"], sv: ["audio/mp4", "v"] } });
    const bytes = await encodeProjectFile(t.project!, t.env);
    const page = fakePage();
    const env = { ...page.env, store: t.env.store, projects: { ...page.env.projects, getProject: t.projects.getProject, getMedia: t.projects.getMedia, putProject: t.projects.putProject } };
    const visit = openEditorPage("p1", env);
    await vi.waitFor(() => expect(t.env.store.get(currentProject)?.name).toBe("Song"));
    edit((p) => ({ ...p, name: "Edited" }), null, t.env.store);
    await vi.advanceTimersByTimeAsync(100);
    const imported = await importProjectFile(bytes, "/a.vnk", t.env);
    await vi.advanceTimersByTimeAsync(5000);
    visit.leave();
    await flush();
    const stored = (await t.projects.getProject("p1"))!;
    expect([stored.mediaId, stored.stems]).toEqual([imported.mediaId, imported.stems]);
    expect(await t.projects.getMedia(stored.mediaId)).not.toBeNull();
  });
});
