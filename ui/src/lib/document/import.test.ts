// @vitest-environment node
import { encode } from "@msgpack/msgpack";
import { describe, expect, it } from "vitest";
import { isDirty } from "../model/editor";
import { documentTestEnv } from "./document.test-util";
import { encodeProjectFile } from "./encode";
import { damaged, NEWER_VERSION, NOT_A_PROJECT } from "./format";
import { importProjectFile } from "./import";

const FULL = {
  project: { id: "p1", name: "Song", mediaName: "song.mp3", imageId: "img", stems: { instrumental: "si", vocals: "sv" }, title: "ភ្លៀង" },
  media: { m1: ["audio/mpeg", "song"], img: ["image/png", "png"], si: ["audio/mp4", "inst"], sv: ["audio/mp4", "voc"] } as Record<string, [string, string]>,
};

/** A document of the full project, made in a storage of its own. */
async function fullDocument(over: Record<string, unknown> = {}) {
  const { env, project } = await documentTestEnv({ project: { ...FULL.project, ...over }, media: FULL.media });
  return { bytes: await encodeProjectFile(project!, env), project: project! };
}

describe("importProjectFile", () => {
  it("round trip: the same project with fresh media ids, stored clean", async () => {
    const { bytes, project } = await fullDocument({ updatedAt: 1_800_000_000_000 });
    const t = await documentTestEnv({ project: null });
    const got = await importProjectFile(bytes, "/home/u/Song.vnk", t.env);
    const { mediaId: _a, imageId: _b, stems: _c, file: _d, updatedAt: _e, ...same } = project;
    expect(got).toMatchObject(same);
    expect([got.mediaId, got.imageId, got.stems]).toEqual(["id1", "id2", { instrumental: "id3", vocals: "id4" }]);
    expect(got.file).toEqual({ path: "/home/u/Song.vnk", savedAt: 1_700_000_000_000 });
    expect(got.updatedAt).toBe(1_700_000_000_000); // lowered to the open time: not dirty
    expect(isDirty(got)).toBe(false);
    expect(await t.projects.getProject("p1")).toEqual(got);
    expect(await t.storage()).toEqual({
      projects: ["p1"],
      media: { id1: "audio/mpeg:song", id2: "image/png:png", id3: "audio/mp4:inst", id4: "audio/mp4:voc" },
    });
  });

  it("a project without image or stems opens with null ids", async () => {
    const { env, project } = await documentTestEnv({ media: { m1: ["audio/wav", "song"] } });
    const bytes = await encodeProjectFile(project!, env);
    const t = await documentTestEnv({ project: null });
    const got = await importProjectFile(bytes, "/a.vnk", t.env);
    expect([got.imageId, got.stems, got.mediaName]).toEqual([null, null, ""]);
    expect(await t.storage()).toEqual({ projects: ["p1"], media: { id1: "audio/wav:song" } });
  });

  it("replaces a stored project of the same id and deletes its old blobs; twice, sequential or at once, leaves one set", async () => {
    const { bytes } = await fullDocument();
    const t = await documentTestEnv({ project: FULL.project, media: { ...FULL.media, other: ["audio/wav", "keep"] } });
    await importProjectFile(bytes, "/a.vnk", t.env);
    expect(await t.storage()).toEqual({
      projects: ["p1"],
      media: { other: "audio/wav:keep", id1: "audio/mpeg:song", id2: "image/png:png", id3: "audio/mp4:inst", id4: "audio/mp4:voc" },
    });
    await importProjectFile(bytes, "/a.vnk", t.env);
    await Promise.all([importProjectFile(bytes, "/a.vnk", t.env), importProjectFile(bytes, "/b.vnk", t.env)]);
    const after = await t.storage();
    const stored = (await t.projects.getProject("p1"))!;
    expect(stored.file?.path).toBe("/b.vnk");
    expect(Object.keys(after.media).sort()).toEqual(["id13", "id14", "id15", "id16", "other"]);
    expect([stored.mediaId, stored.imageId, stored.stems]).toEqual(["id13", "id14", { instrumental: "id15", vocals: "id16" }]);
  });

  const bad: [string, Uint8Array, string | RegExp][] = [
    ["random bytes", new Uint8Array(200).map((_, i) => (i * 31 + 7) & 255), NOT_A_PROJECT],
    ["another format", encode({ format: "other", version: 1, project: {} }), NOT_A_PROJECT],
    ["a newer version", encode({ format: "vornaki", version: 2, project: {} }), NEWER_VERSION],
    ["a stem record without bytes", encode({ format: "vornaki", version: 1, project: { id: "p1" }, media: { type: "audio/wav", data: new Uint8Array(2) }, image: null, stems: { instrumental: { type: "a" }, vocals: { type: "a" } } }), damaged("instrumental stem")],
    ["a project the schema rejects", encode({ format: "vornaki", version: 1, project: { id: "p1", name: "x", mode: "audio", createdAt: 1, updatedAt: 1, aspect: "wide" }, media: { type: "audio/wav", data: new Uint8Array(2) }, image: null, stems: null }), /aspect/],
    ["a project that is not a map", encode({ format: "vornaki", version: 1, project: 7, media: { type: "audio/wav", data: new Uint8Array(2) } }), /object/],
  ];
  it.each(bad)("%s: fails with its message and leaves storage as it was", async (_name, bytes, message) => {
    const t = await documentTestEnv({ project: FULL.project, media: FULL.media });
    const before = await t.storage();
    await expect(importProjectFile(bytes, "/a.vnk", t.env)).rejects.toThrow(message);
    expect(await t.storage()).toEqual(before);
  });

  it.each([0, 1, 2, 3])("a storage failure after %i blobs removes them and keeps the old project", async (n) => {
    const { bytes } = await fullDocument({ name: "New name" });
    const t = await documentTestEnv({ project: FULL.project, media: FULL.media });
    const before = await t.storage();
    t.failMediaWritesAfter(n);
    await expect(importProjectFile(bytes, "/a.vnk", t.env)).rejects.toThrow("the disk is full");
    expect(await t.storage()).toEqual(before);
    expect((await t.projects.getProject("p1"))?.name).toBe("Song");
  });
});
