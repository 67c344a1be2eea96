// @vitest-environment node
import { IDBFactory } from "fake-indexeddb";
import { beforeEach, describe, expect, it } from "vitest";
import { analyseSamples } from "./analyse";
import { createSavedAnalyses, fingerprint, isWholeAnalysis, PIECE, type SavedAnalyses } from "./saved-analyses";
import { createProjectStore } from "../model/store";
import { sampleProject } from "../model/fixtures";
import { tone } from "./tones.test-util";

const bytes = (n: number, seed = 1) => Uint8Array.from({ length: n }, (_, i) => (i * 31 + seed) & 255);
const song = (n = 40_000, seed = 1, type = "audio/wav") => new Blob([bytes(n, seed)], { type });
const analysis = () => analyseSamples(tone(1, 8000, 300), 8000, 1);

let factory: IDBFactory;
let saved: SavedAnalyses;
beforeEach(() => {
  factory = new IDBFactory();
  saved = createSavedAnalyses(factory);
});

describe("saved analyses", () => {
  it("give back the same arrays for the same song, and none before saving", async () => {
    const a = analysis();
    expect(await saved.read("m1", song())).toBeNull();
    await saved.save("m1", song(), a);
    const back = await createSavedAnalyses(factory).read("m1", song());
    expect(back).not.toBeNull();
    expect(back!.duration).toBe(a.duration);
    for (const key of ["bars", "bass", "kick", "shake", "strikes", "peaks", "pcm16k"] as const) expect(back![key]).toEqual(a[key]);
  });

  it.each([
    ["another size", song(40_001)],
    ["another type", song(40_000, 1, "audio/mpeg")],
    ["other bytes at the start", new Blob([new Uint8Array([9]), bytes(40_000).subarray(1)], { type: "audio/wav" })],
    ["other bytes in the middle", new Blob([bytes(20_000), new Uint8Array([7]), bytes(40_000).subarray(20_001)], { type: "audio/wav" })],
    ["other bytes at the end", new Blob([bytes(39_999), new Uint8Array([3])], { type: "audio/wav" })],
  ])("a song with %s reads as none", async (_, changed) => {
    await saved.save("m1", song(), analysis());
    expect(await saved.read("m1", changed)).toBeNull();
  });

  it("a record of an older format or with a cut array reads as none", async () => {
    const a = analysis();
    await saved.save("m1", song(), { ...a, bars: a.bars.subarray(1).slice() });
    expect(await saved.read("m1", song())).toBeNull();
    expect(isWholeAnalysis(a)).toBe(true);
    expect(isWholeAnalysis({ ...a, duration: Number.NaN })).toBe(false);
    expect(isWholeAnalysis({ ...a, pcm16k: Array.from(a.pcm16k) })).toBe(false);
  });

  it("saving drops the records of media no longer in use, keeping the one saved", async () => {
    for (const id of ["m1", "m2", "m3"]) await saved.save(id, song(), analysis());
    await saved.save("m4", song(), analysis(), ["m2"]);
    const read = await Promise.all(["m1", "m2", "m3", "m4"].map(async (id) => (await saved.read(id, song())) !== null));
    expect(read).toEqual([false, true, false, true]);
  });

  it("the fingerprint reads the whole of a small song and three pieces of a large one", async () => {
    expect(await fingerprint(song(100))).not.toBe(await fingerprint(song(100, 2)));
    const large = bytes(10 * PIECE);
    const changedUnread = large.slice();
    changedUnread[2 * PIECE] = changedUnread[2 * PIECE]! ^ 1; // between the pieces
    expect(await fingerprint(new Blob([changedUnread]))).toBe(await fingerprint(new Blob([large])));
  });

  it("live beside the projects' database without touching it", async () => {
    const projects = createProjectStore(factory);
    const p = sampleProject();
    await projects.putProject(p);
    await saved.save(p.mediaId, song(), analysis());
    expect((await projects.getProject(p.id))?.id).toBe(p.id);
    expect((await factory.databases()).map((d) => d.name).sort()).toEqual(["vornaki", "vornaki-analyses"]);
  });
});
