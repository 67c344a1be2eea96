// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { currentProject, edit } from "../model/editor";
import { documentTestEnv } from "./document.test-util";
import { encodeProjectFile } from "./encode";
import { openProjectFile } from "./flows";

type Setup = Awaited<ReturnType<typeof documentTestEnv>>;

/** The open project's file on the disk, as saved before `change` happened here. */
async function withFile(change: (t: Setup) => Promise<void> | void) {
  const t = await documentTestEnv({ media: { m1: ["audio/wav", "song"] } });
  t.disk.set("/d/song.vnk", await encodeProjectFile(t.project!, t.env));
  t.advance(60_000);
  await change(t);
  return t;
}

const cases: [string, (t: Setup) => Promise<void> | void, boolean][] = [
  ["an edit in the editor not yet written", (t) => edit((p) => ({ ...p, name: "Newer" }), null, t.env.store), true],
  ["an edit already stored, the project closed", async (t) => {
    await t.projects.putProject({ ...t.project!, name: "Newer", updatedAt: t.env.now() });
    t.env.store.set(currentProject, null);
  }, true],
  ["nothing changed since the file", () => undefined, false],
  ["only changes older than the file", async (t) => {
    await t.projects.putProject({ ...t.project!, name: "Older", updatedAt: t.project!.updatedAt - 1000 });
    t.env.store.set(currentProject, null);
  }, false],
];

describe("opening the document of a project with newer changes here", () => {
  it.each(cases)("%s: asks first (%s)", async (_, change, asks) => {
    const t = await withFile(change);
    const confirmReplace = vi.fn(async () => true);
    expect(await openProjectFile("/d/song.vnk", { ...t.env, confirmReplace })).toBe("p1");
    expect(confirmReplace).toHaveBeenCalledTimes(asks ? 1 : 0);
    if (asks) expect(confirmReplace.mock.calls[0]).toEqual([expect.objectContaining({ name: "Newer" })]);
    expect((await t.projects.getProject("p1"))!.name).toBe("Song");
  });

  it.each(cases.filter(([, , asks]) => asks))("%s: keeping them changes nothing", async (_, change) => {
    const t = await withFile(change);
    const before = await t.storage();
    const open = t.env.store.get(currentProject);
    expect(await openProjectFile("/d/song.vnk", { ...t.env, confirmReplace: async () => false })).toBeNull();
    expect(await t.storage()).toEqual(before);
    expect(t.env.store.get(currentProject)).toBe(open);
  });
});
