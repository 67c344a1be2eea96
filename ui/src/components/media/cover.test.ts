// @vitest-environment node
import { describe, expect, it } from "vitest";
import { coverImage, currentProject, history, undo } from "@/lib/model/editor";
import { readStyle } from "@/lib/model/schema";
import { testEnv } from "@/lib/timing/env.test-util";
import { removeCover, setCover, UNREADABLE_IMAGE } from "./cover";

const OLD = { width: 1, height: 1 } as ImageBitmap;
const NEW = { width: 2, height: 2 } as ImageBitmap;
const picture = new Blob(["png"], { type: "image/png" });

async function withCover() {
  const t = await testEnv({ imageId: "old", style: readStyle({ background: { useMedia: false } }) });
  await t.projects.putMedia("old", new Blob(["old"]));
  t.store.set(coverImage, OLD);
  const project = () => t.store.get(currentProject)!;
  return { ...t, project, steps: () => t.store.get(history).past.length };
}

describe("the cover image", () => {
  it("an image that cannot be decoded leaves the old cover in place", async () => {
    const { env, store, project, notes, mediaKeys } = await withCover();
    const before = project();
    expect(await setCover(env, picture, async () => Promise.reject(new Error("bad image")))).toBe(false);
    expect([project(), store.get(coverImage)]).toEqual([before, OLD]);
    expect(notes).toEqual([["error", UNREADABLE_IMAGE]]);
    expect(await mediaKeys(["old", "new1"])).toEqual(["old"]);
  });

  it("a new image is stored under a new id, shown and set with the background on in one step; the old one stays for undo", async () => {
    const { env, store, project, steps, mediaKeys } = await withCover();
    expect(await setCover(env, picture, async () => NEW)).toBe(true);
    expect([project().imageId, project().style.background.useMedia, store.get(coverImage), steps()]).toEqual(["new1", true, NEW, 1]);
    expect(await mediaKeys(["old", "new1"])).toEqual(["old", "new1"]);
    undo(store);
    expect([project().imageId, project().style.background.useMedia]).toEqual(["old", false]);
    expect(await mediaKeys([project().imageId!])).toEqual(["old"]);
  });

  it("removing clears the image in one step; the stored image stays for undo", async () => {
    const { env, store, project, steps, mediaKeys } = await withCover();
    await removeCover(env);
    expect([project().imageId, store.get(coverImage), steps()]).toEqual([null, null, 1]);
    undo(store);
    expect(project().imageId).toBe("old");
    expect(await mediaKeys(["old"])).toEqual(["old"]);
  });
});
