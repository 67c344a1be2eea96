// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  analysis, currentProject, history, instrumentalBlob, separationProgress, separationStartedAt, redo, stemsReady, undo, vocalsPcm,
} from "../model/editor";
import { sampleProject } from "../model/fixtures";
import { StemMixer } from "../audio/mixer";
import { FakeContext, fakeBuffer } from "../audio/fake-audio.test-util";
import type { SampleBuffer } from "../audio/samples";
import { resetEditorCells } from "../editor-page/cells";
import type { SeparateProgress } from "../native/bridge";
import { followStems, loadStems, PROJECT_CLOSED, realignSamples, removeStems, separateSong, VOCALS_DID_NOT_LOAD, waitForVocals } from "./stems";
import { deferred, stemBlobs, testEnv } from "./env.test-util";

const OLD = { instrumental: "oldI", vocals: "oldV" };

describe("separateSong", () => {
  it("stores the stems, points the project at them in one step, keeps the old ones for undo and loads the new", async () => {
    const t = await testEnv({ stems: OLD });
    for (const id of ["oldI", "oldV"]) await t.projects.putMedia(id, new Blob([id]));
    const seen: (SeparateProgress | null)[] = [];
    t.store.sub(separationProgress, () => seen.push(t.store.get(separationProgress)));
    t.env.native.separateVocals.mockImplementation(async (_file, onProgress) => {
      expect(t.store.get(separationStartedAt)).toBe(50_000);
      onProgress?.({ stage: "model", progress: 0 });
      onProgress?.({ stage: "separate", progress: 0.5 });
      return stemBlobs();
    });
    expect(await separateSong(t.env)).toBe(true);
    const p = t.store.get(currentProject)!;
    expect(p.stems).toEqual({ instrumental: "new1", vocals: "new2" });
    expect(p.audioTrack).toBe("instrumental");
    expect(t.store.get(history).past).toHaveLength(1);
    expect(await (await t.projects.getMedia("new2"))!.text()).toBe("voc");
    expect(await t.mediaKeys(["oldI", "oldV", "new1", "new2"])).toEqual(["oldI", "oldV", "new1", "new2"]);
    expect(t.store.get(history).past[0]!.stems).toEqual(OLD);
    expect(t.env.mixer.load).toHaveBeenCalledTimes(1);
    expect(t.store.get(stemsReady)).toBe(true);
    expect(t.store.get(vocalsPcm)).toBeInstanceOf(Float32Array);
    expect(seen).toEqual([{ stage: "model", progress: 0 }, { stage: "separate", progress: 0.5 }, null]);
    expect(t.store.get(separationStartedAt)).toBe(null);
    expect(t.notes).toEqual([["success", "Separated vocals for “Song”"]]);
  });

  it.each([
    ["no project is open", null, false],
    ["a separation already runs", {}, true],
  ])("does nothing when %s", async (_name, project, running) => {
    const t = await testEnv(project);
    if (running) t.store.set(separationStartedAt, 1);
    expect(await separateSong(t.env)).toBe(false);
    expect(t.env.native.separateVocals).not.toHaveBeenCalled();
  });

  it.each([
    ["a cancelled separation", new Error("Separation cancelled"), "Separation cancelled", false],
    ["a native failure, quietly", new Error("no model"), "no model", true],
    ["a failure without a message", new Error(""), "Separation failed", false],
  ])("%s shows its message, gives false and leaves the project and its media as they were", async (_name, err, message, quiet) => {
    const t = await testEnv({ stems: OLD });
    for (const id of ["oldI", "oldV"]) await t.projects.putMedia(id, new Blob([id]));
    const before = t.store.get(currentProject);
    t.env.native.separateVocals.mockRejectedValue(err);
    expect(await separateSong(t.env, quiet)).toBe(false);
    expect(t.notes).toEqual([["error", message]]);
    expect(t.store.get(currentProject)).toBe(before);
    expect(await t.mediaKeys(["m1", "oldI", "oldV", "new1", "new2"])).toEqual(["m1", "oldI", "oldV"]);
    expect(t.store.get(separationStartedAt)).toBe(null);
    expect(t.env.mixer.load).not.toHaveBeenCalled();
  });

  it("stems that are made but cannot be played: the separation succeeds and the playback error is shown", async () => {
    const t = await testEnv();
    t.env.mixer.load.mockRejectedValue(new Error("EncodingError: bad stem"));
    expect(await separateSong(t.env)).toBe(true);
    expect(t.notes).toEqual([["error", "EncodingError: bad stem"], ["success", "Separated vocals for “Song”"]]);
    expect(t.store.get(currentProject)!.stems).toEqual({ instrumental: "new1", vocals: "new2" });
    expect([t.store.get(stemsReady), t.store.get(vocalsPcm)?.length]).toEqual([false, 16000]);
  });

  it("a storage failure after the first stem keeps no half-stored stems", async () => {
    const t = await testEnv();
    const put = t.projects.putMedia;
    t.projects.putMedia = vi.fn(async (id: string, blob: Blob) => (id === "new2" ? Promise.reject(new Error("disk full")) : put(id, blob)));
    expect(await separateSong(t.env)).toBe(false);
    expect(t.notes).toEqual([["error", "disk full"]]);
    expect(await t.mediaKeys(["new1", "new2"])).toEqual([]);
    expect(t.store.get(currentProject)!.stems).toBe(null);
  });

  it("a result for a project that is no longer open goes into its stored record only", async () => {
    const t = await testEnv();
    const reply = deferred<ReturnType<typeof stemBlobs>>();
    t.env.native.separateVocals.mockReturnValue(reply.promise);
    const run = separateSong(t.env);
    const other = sampleProject({ id: "p2", name: "Other" });
    t.store.set(currentProject, other);
    reply.resolve(stemBlobs());
    expect(await run).toBe(true);
    expect(t.store.get(currentProject)).toBe(other);
    expect((await t.projects.getProject("p1"))!).toMatchObject({ stems: { instrumental: "new1", vocals: "new2" }, audioTrack: "instrumental" });
    expect(t.env.mixer.load).not.toHaveBeenCalled();
    expect(t.store.get(vocalsPcm)).toBe(null);
  });

  it("a result for a project deleted meanwhile keeps nothing", async () => {
    const t = await testEnv();
    const reply = deferred<ReturnType<typeof stemBlobs>>();
    t.env.native.separateVocals.mockReturnValue(reply.promise);
    const run = separateSong(t.env);
    t.store.set(currentProject, sampleProject({ id: "p2" }));
    await t.projects.deleteProject((await t.projects.getProject("p1"))!);
    reply.resolve(stemBlobs());
    expect(await run).toBe(false);
    expect(await t.mediaKeys(["new1", "new2"])).toEqual([]);
    expect(t.notes).toEqual([]);
  });
});

describe("followStems", () => {
  it("loads stems that undo brings back and forgets those it takes away; a separation's own load is not repeated", async () => {
    const t = await testEnv({ stems: OLD, audioTrack: "instrumental" });
    for (const id of ["oldI", "oldV"]) await t.projects.putMedia(id, new Blob([id]));
    const stop = followStems(t.env);
    await removeStems(t.env);
    undo(t.store);
    await vi.waitFor(() => expect(t.store.get(stemsReady)).toBe(true));
    expect(await Promise.all(t.env.mixer.load.mock.calls[0]!.map((b) => b.text()))).toEqual(["oldI", "oldV"]);
    expect(await separateSong(t.env)).toBe(true);
    expect(t.env.mixer.load).toHaveBeenCalledTimes(2);
    undo(t.store);
    await vi.waitFor(() => expect(t.env.mixer.load).toHaveBeenCalledTimes(3));
    expect(t.store.get(currentProject)!.stems).toEqual(OLD);
    redo(t.store);
    await vi.waitFor(() => expect(t.env.mixer.load).toHaveBeenCalledTimes(4));
    await removeStems(t.env);
    expect([t.store.get(currentProject)!.stems, t.store.get(stemsReady), t.store.get(vocalsPcm)]).toEqual([null, false, null]);
    stop();
    const reads = vi.spyOn(t.projects, "getMedia");
    undo(t.store);
    expect(reads).not.toHaveBeenCalled();
  });
});

describe("loadStems", () => {
  const STEMS = { instrumental: "si", vocals: "sv" };
  const ready = async () => {
    const t = await testEnv({ stems: STEMS });
    await t.projects.putMedia("si", new Blob(["inst"]));
    await t.projects.putMedia("sv", new Blob(["voc"]));
    return t;
  };

  it("loads both stems into the mixer and keeps only the vocals' 16 kHz samples", async () => {
    const t = await ready();
    const pcm = new Float32Array(5);
    t.env.analyse.mockResolvedValue({ pcm16k: pcm });
    await loadStems(t.env, STEMS);
    const [inst, voc] = t.env.mixer.load.mock.calls[0]!;
    expect([await inst.text(), await voc.text()]).toEqual(["inst", "voc"]);
    expect(await t.store.get(instrumentalBlob)!.text()).toBe("inst");
    expect(t.store.get(stemsReady)).toBe(true);
    expect(t.store.get(vocalsPcm)).toBe(pcm);
  });

  it("a result after another project was opened sets nothing", async () => {
    const t = await ready();
    const loaded = deferred<undefined>();
    const analysed = deferred<{ pcm16k: Float32Array }>();
    t.env.mixer.load.mockReturnValue(loaded.promise);
    t.env.analyse.mockReturnValue(analysed.promise);
    const run = loadStems(t.env, STEMS);
    await vi.waitFor(() => expect(t.env.analyse).toHaveBeenCalled());
    t.store.set(currentProject, sampleProject({ id: "p2", stems: { instrumental: "x", vocals: "y" } }));
    loaded.resolve(undefined);
    analysed.resolve({ pcm16k: new Float32Array(3) });
    await run;
    expect(t.store.get(stemsReady)).toBe(false);
    expect(t.store.get(vocalsPcm)).toBe(null);
  });

  it("without the accompaniment the mixer is left alone but the vocals still load", async () => {
    const t = await testEnv({ stems: STEMS });
    await t.projects.putMedia("sv", new Blob(["voc"]));
    await loadStems(t.env, STEMS);
    expect(t.env.mixer.load).not.toHaveBeenCalled();
    expect(t.store.get(instrumentalBlob)).toBe(null);
    expect(t.store.get(vocalsPcm)).not.toBe(null);
  });

  it("leaving and opening the project again while its stems decode: only the load of the second opening counts", async () => {
    const t = await ready();
    const decodes: ReturnType<typeof deferred<SampleBuffer>>[] = [];
    const mixer = new StemMixer(() => {
      const ctx = new FakeContext();
      ctx.decode = () => {
        const d = deferred<SampleBuffer>();
        decodes.push(d);
        return d.promise;
      };
      return ctx as unknown as AudioContext;
    });
    const env = { ...t.env, mixer };
    const first = loadStems(env, STEMS);
    await vi.waitFor(() => expect(decodes).toHaveLength(2));
    mixer.unload();
    resetEditorCells(t.store);
    t.store.set(currentProject, (await t.projects.getProject("p1"))!);
    const second = loadStems(env, STEMS);
    await vi.waitFor(() => expect(decodes).toHaveLength(4));
    for (const d of decodes.slice(0, 2)) d.resolve(fakeBuffer(3));
    await first;
    expect([t.store.get(stemsReady), mixer.readyState]).toEqual([false, 0]);
    for (const d of decodes.slice(2)) d.resolve(fakeBuffer(3));
    await second;
    expect([t.store.get(stemsReady), mixer.readyState]).toEqual([true, 4]);
  });

  it("a stem the mixer cannot decode fails the load, and the vocals still arrive", async () => {
    const t = await ready();
    t.env.mixer.load.mockRejectedValue(new Error("Decoding failed"));
    await expect(loadStems(t.env, STEMS)).rejects.toThrow("Decoding failed");
    expect(t.store.get(stemsReady)).toBe(false);
    expect(t.store.get(vocalsPcm)).not.toBe(null);
  });
});

describe("removeStems", () => {
  it("drops the stems in one step, clears the loaded state and unloads the mixer; the blobs stay for undo", async () => {
    const t = await testEnv({ stems: OLD, audioTrack: "instrumental" });
    for (const id of ["oldI", "oldV"]) await t.projects.putMedia(id, new Blob([id]));
    t.store.set(vocalsPcm, new Float32Array(1));
    t.store.set(stemsReady, true);
    t.store.set(instrumentalBlob, new Blob(["i"]));
    await removeStems(t.env);
    expect(t.store.get(currentProject)).toMatchObject({ stems: null, audioTrack: "original" });
    expect(t.store.get(history).past).toHaveLength(1);
    expect([t.store.get(vocalsPcm), t.store.get(stemsReady), t.store.get(instrumentalBlob)]).toEqual([null, false, null]);
    expect(t.env.mixer.unload).toHaveBeenCalledTimes(1);
    expect(await t.mediaKeys(["m1", "oldI", "oldV"])).toEqual(["m1", "oldI", "oldV"]);
    undo(t.store);
    expect(t.store.get(currentProject)).toMatchObject({ stems: OLD, audioTrack: "instrumental" });
  });

  it("does nothing for a project without stems", async () => {
    const t = await testEnv();
    await removeStems(t.env);
    expect(t.store.get(history).past).toHaveLength(0);
    expect(t.env.mixer.unload).not.toHaveBeenCalled();
  });
});

describe("waitForVocals and realignSamples", () => {
  afterEach(() => vi.useRealTimers());

  it("gives loaded vocals at once, else when they load", async () => {
    const t = await testEnv();
    const pcm = new Float32Array(2);
    const waiting = waitForVocals(t.env);
    t.store.set(vocalsPcm, pcm);
    expect(await waiting).toBe(pcm);
    expect(await waitForVocals(t.env)).toBe(pcm);
  });

  it("fails after 120 s without vocals", async () => {
    const t = await testEnv();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const waiting = waitForVocals(t.env);
    const failed = expect(waiting).rejects.toThrow(VOCALS_DID_NOT_LOAD);
    await vi.advanceTimersByTimeAsync(119_999);
    t.store.set(vocalsPcm, null);
    await vi.advanceTimersByTimeAsync(1);
    await failed;
  });

  it.each([
    ["its vocal stem cannot be read", (t: Awaited<ReturnType<typeof testEnv>>) => {
      t.env.analyse.mockRejectedValue(new Error("Cannot decode the vocals"));
    }],
    ["its vocal stem is missing", (t: Awaited<ReturnType<typeof testEnv>>) => t.projects.deleteMedia("sv")],
  ])("fails at once when %s", async (_name, setup) => {
    const t = await testEnv({ stems: { instrumental: "si", vocals: "sv" } });
    await t.projects.putMedia("si", new Blob(["inst"]));
    await t.projects.putMedia("sv", new Blob(["voc"]));
    await setup(t);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const loading = loadStems(t.env, { instrumental: "si", vocals: "sv" }).catch(() => undefined);
    await expect(waitForVocals(t.env)).rejects.toThrow(VOCALS_DID_NOT_LOAD);
    await loading;
  });

  it("fails when another project opens, even if its vocals load", async () => {
    const t = await testEnv();
    const waiting = waitForVocals(t.env);
    t.store.set(currentProject, sampleProject({ id: "p2" }));
    t.store.set(vocalsPcm, new Float32Array(2));
    await expect(waiting).rejects.toThrow(PROJECT_CLOSED);
  });

  it.each([
    ["the vocals first", true, true, "vocals"],
    ["else the song's samples", false, true, "song"],
    ["else none", false, false, null],
  ])("realignSamples: %s", async (_name, hasVocals, hasSong, want) => {
    const t = await testEnv();
    const vocals = new Float32Array(1);
    const song = new Float32Array(2);
    if (hasVocals) t.store.set(vocalsPcm, vocals);
    if (hasSong) t.store.set(analysis, { duration: 1, pcm16k: song } as never);
    expect(realignSamples(t.env)).toBe(want === "vocals" ? vocals : want === "song" ? song : null);
  });
});
