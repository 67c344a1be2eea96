// @vitest-environment node
import { decode, encode } from "@msgpack/msgpack";
import { describe, expect, it } from "vitest";
import { documentTestEnv } from "./document.test-util";
import { encodeProjectFile } from "./encode";
import { damaged, NEWER_VERSION, NOT_A_PROJECT, readDocument } from "./format";

const rec = (type: string, text: string) => ({ type, data: new TextEncoder().encode(text) });
const doc = (over: Record<string, unknown> = {}) => ({
  format: "vornaki",
  version: 1,
  savedAt: 5,
  project: { id: "p" },
  media: rec("audio/wav", "song"),
  image: null,
  stems: null,
  ...over,
});

describe("the document's map", () => {
  it("is laid out in its key order, media as bin, ids and file left out", async () => {
    const { env, project } = await documentTestEnv({
      project: { mediaName: "song.mp3", imageId: "img", stems: { instrumental: "si", vocals: "sv" }, thumb: "data:image/jpeg;base64,AA", file: { path: "/a.vnk", savedAt: 1 } },
      media: { m1: ["audio/mpeg", "song"], img: ["", "png"], si: ["audio/mp4", "inst"], sv: ["audio/mp4", "voc"] },
    });
    const bytes = await encodeProjectFile(project!, env);
    const map = decode(bytes) as Record<string, any>;
    expect(Object.keys(map)).toEqual(["format", "version", "savedAt", "project", "media", "image", "stems"]);
    expect([map.format, map.version, map.savedAt]).toEqual(["vornaki", 1, 1_700_000_000_000]);
    expect(Object.keys(map.media)).toEqual(["name", "type", "data"]);
    expect(Object.keys(map.image)).toEqual(["type", "data"]);
    expect(Object.keys(map.stems)).toEqual(["instrumental", "vocals"]);
    expect([map.media.name, map.media.type, new TextDecoder().decode(map.media.data)]).toEqual(["song.mp3", "audio/mpeg", "song"]);
    expect(map.image.type).toBe("application/octet-stream");
    expect(map.media.data).toBeInstanceOf(Uint8Array);
    const left = ["mediaId", "imageId", "stems", "file"];
    expect(Object.keys(map.project)).toEqual(Object.keys(project!).filter((k) => !left.includes(k)));
    expect(map.project.thumb).toBe("data:image/jpeg;base64,AA");
    // fixmap of 7, "format"; savedAt as uint64 (0xcf), version as a positive fixint.
    expect(bytes[0]).toBe(0x87);
    expect(new TextDecoder().decode(bytes.subarray(2, 8))).toBe("format");
    const savedAt = bytes.indexOf(0xcf);
    expect(new DataView(bytes.buffer, bytes.byteOffset + savedAt + 1, 8).getBigUint64(0)).toBe(1_700_000_000_000n);
    expect(bytes[bytes.indexOf(0xa7, 9) + 8]).toBe(0x01);
  });

  it("writes no name without a song name, nil without an image or stems, and no nil for absent optional fields", async () => {
    const { env, project } = await documentTestEnv({ media: { m1: ["audio/wav", "song"] } });
    const map = decode(await encodeProjectFile(project!, env)) as Record<string, any>;
    expect(Object.keys(map.media)).toEqual(["type", "data"]);
    expect([map.image, map.stems]).toEqual([null, null]);
    expect(Object.keys(map.project.lines[0].words[0])).toEqual(["text", "start", "end"]);
  });
});

describe("reading a document", () => {
  const random = new Uint8Array(64).map((_, i) => (i * 97 + 13) & 255);
  const good = encode(doc());
  const cases: [string, Uint8Array, string][] = [
    ["random bytes", random, NOT_A_PROJECT],
    ["no bytes", new Uint8Array(), NOT_A_PROJECT],
    ["a truncated document", good.subarray(0, good.length - 3), NOT_A_PROJECT],
    ["bytes after the value", new Uint8Array([...good, 0]), NOT_A_PROJECT],
    ["a text file", new TextEncoder().encode("hello, this is not a project\n"), NOT_A_PROJECT],
    ["another format", encode(doc({ format: "karaoke" })), NOT_A_PROJECT],
    ["a list", encode([doc()]), NOT_A_PROJECT],
    ["a version that is not a number", encode(doc({ version: "1" })), NOT_A_PROJECT],
    ["version 2", encode(doc({ version: 2 })), NEWER_VERSION],
    ["a song record without data", encode(doc({ media: { type: "audio/wav" } })), damaged("song")],
    ["no song record", encode(doc({ media: undefined })), damaged("song")],
    ["a cover image without data", encode(doc({ image: { type: "image/png", data: "png" } })), damaged("cover image")],
    ["a vocal stem without data", encode(doc({ stems: { instrumental: rec("audio/mp4", "i"), vocals: { type: "audio/mp4" } } })), damaged("vocal stem")],
    ["stems that are not a map", encode(doc({ stems: 3 })), damaged("instrumental stem")],
  ];
  it.each(cases)("%s fails with its message", (_name, bytes, message) => {
    expect(() => readDocument(bytes)).toThrow(new Error(message));
  });

  it("accepts a document without a version", () => {
    const { version: _v, ...rest } = doc();
    expect(readDocument(encode(rest)).media.type).toBe("audio/wav");
  });
});
