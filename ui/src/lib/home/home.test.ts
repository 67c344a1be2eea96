import { describe, expect, it, vi } from "vitest";
import { videoOnlyMp4, videoWithAudioMp4, wavFile } from "../audio/containers.test-util";
import { NO_AUDIO_TRACK } from "../audio/decoded";
import { sampleProject } from "../model/fixtures";
import { defaultStyle, readStyle, type Style } from "../model/schema";
import { AUTO_ALIGN_KEY, createProjectStore, type ProjectStore } from "../model/store";
import { createProject, lyricLineCount, markAutoAlign, projectName, type CreateEnv } from "./create";
import { latestProbe, probeMedia, type ProbedMedia } from "./probe";

// The media toolkit's own words for bytes it cannot read.
const UNRECOGNISED = "Input has an unsupported or unrecognizable format.";
const asFile = (blob: Blob, name: string) => new File([blob], name, { type: blob.type });
const oneSecondWav = (name = "song.wav") => asFile(wavFile([new Float32Array(8000)], 8000), name);

let dbCount = 0;
const freshStore = () => createProjectStore(indexedDB, `home-test-${++dbCount}`);
const KARAOKE_BOX: Style = readStyle({ layout: { mode: "karaoke" } });
const envFor = (store: CreateEnv["store"]): CreateEnv => ({
  store,
  templateStyle: (id) => (id === "builtin:karaoke-box" ? KARAOKE_BOX : defaultStyle()),
  now: () => 5000,
});

async function everyBlobIn(store: ProjectStore, ids: string[]) {
  return (await Promise.all(ids.map((id) => store.getMedia(id)))).filter((b) => b !== null);
}

describe("project names and lyric lines", () => {
  it.each([
    ["a.b.mp3", "a.b"],
    ["Song.wav", "Song"],
    ["no extension", "no extension"],
    [".hidden", ""],
    ["trailing.", "trailing"],
    ["ចម្រៀង.m4a", "ចម្រៀង"],
  ])("%s → %s", (file, name) => expect(projectName(file)).toBe(name));

  it.each([
    ["", 0],
    ["\n\n  \n\t\n", 0],
    ["one", 1],
    ["one\n\n two \r\nthree\r", 3],
    ["  \n x\n  ", 1],
  ])("%j holds %d lines", (text, n) => expect(lyricLineCount(text)).toBe(n));
});

describe("probeMedia", () => {
  it.each([
    ["a WAV is an audio song", async () => oneSecondWav(), "audio"],
    ["an MP4 with video and sound is a video", async () => asFile(await videoWithAudioMp4(), "clip.mp4"), "video"],
  ] as const)("%s", async (_, make, mode) => {
    const probed = await probeMedia(await make());
    expect(probed.mode).toBe(mode);
    expect(probed.duration).toBeGreaterThan(0);
  });
  it("reads the WAV's length", async () => {
    expect((await probeMedia(oneSecondWav())).duration).toBeCloseTo(1, 3);
  });

  it.each([
    ["a video without audio", async () => asFile(await videoOnlyMp4(), "silent.mp4"), NO_AUDIO_TRACK],
    ["a text file", async () => new File(["just some words, not a song"], "notes.txt", { type: "text/plain" }), UNRECOGNISED],
    ["a 0-byte file", async () => new File([], "empty.mp3"), UNRECOGNISED],
  ] as const)("refuses %s", async (_, make, message) => {
    await expect(probeMedia(await make())).rejects.toThrow(message);
  });
});

describe("latestProbe", () => {
  const probed = (name: string): ProbedMedia => ({ file: new File([], name), mode: "audio", duration: 1 });
  it("keeps the file attached last when an earlier probe finishes after it", async () => {
    const finish = new Map<string, (r: ProbedMedia | Error) => void>();
    const probe = latestProbe(
      (file) => new Promise((resolve, reject) => finish.set(file.name, (r) => (r instanceof Error ? reject(r) : resolve(r)))),
    );
    const first = probe(new File([], "first.wav"));
    const second = probe(new File([], "second.wav"));
    finish.get("second.wav")!(probed("second.wav"));
    finish.get("first.wav")!(probed("first.wav"));
    expect(await second).toMatchObject({ file: { name: "second.wav" } });
    expect(await first).toBe("stale");
  });
  it("drops the failure of a stale probe, reports a current one", async () => {
    const probe = latestProbe(async (file) => {
      if (file.name.startsWith("bad")) throw new Error(`bad ${file.name}`);
      return probed(file.name);
    });
    const stale = probe(new File([], "bad-old"));
    const current = probe(new File([], "bad-new"));
    await expect(stale).resolves.toBe("stale");
    await expect(current).rejects.toThrow("bad bad-new");
  });
});

describe("createProject", () => {
  it.each([
    ["audio", "builtin:blue-story", defaultStyle()],
    ["video", "builtin:karaoke-box", KARAOKE_BOX],
  ] as const)("a %s project starts from %s", async (mode, templateId, style) => {
    const store = freshStore();
    const file = new File(["bytes"], "My.Song.wav", { type: "audio/wav" });
    const project = await createProject({ file, mode, duration: 12.5 }, "line one\nline two", envFor(store));
    expect(project).toMatchObject({
      name: "My.Song", mode, mediaName: "My.Song.wav", duration: 12.5, lyrics: "line one\nline two",
      templateId, style, createdAt: 5000, updatedAt: 5000, lines: [], thumb: null, file: null,
    });
    expect(await store.getProject(project.id)).toEqual(project);
    const blob = await store.getMedia(project.mediaId);
    expect(blob).not.toBeNull();
    expect(project.id).not.toBe(project.mediaId);
  });

  it("takes the stored song away again when the record cannot be written", async () => {
    const store = freshStore();
    const mediaIds: string[] = [];
    const failing: CreateEnv["store"] = {
      newId: () => {
        const id = store.newId();
        mediaIds.push(id);
        return id;
      },
      putMedia: (id, blob) => store.putMedia(id, blob),
      deleteMedia: (id) => store.deleteMedia(id),
      putProject: async () => {
        throw new Error("QuotaExceededError");
      },
    };
    await expect(createProject({ file: oneSecondWav(), mode: "audio", duration: 1 }, "", envFor(failing))).rejects.toThrow(
      "QuotaExceededError",
    );
    expect(mediaIds.length).toBeGreaterThan(0);
    expect(await everyBlobIn(store, mediaIds)).toEqual([]);
    expect(await store.listProjects()).toEqual([]);
  });
});

describe("createProject's background analysis", () => {
  const boom = async () => {
    throw new Error("QuotaExceededError");
  };
  it.each([
    ["a project stored", {}, false],
    ["a song that cannot be stored", { putMedia: boom }, true],
    ["a record that cannot be written", { putProject: boom }, true],
  ] as const)("%s: the song's analysis starts with its media id, dropped: %s", async (_, over, dropped) => {
    const store = freshStore();
    const file = oneSecondWav();
    const started: [string, Blob][] = [];
    const drop = vi.fn();
    const env: CreateEnv = {
      ...envFor({
        newId: () => store.newId(),
        putMedia: (id, blob) => store.putMedia(id, blob),
        deleteMedia: (id) => store.deleteMedia(id),
        putProject: (p) => store.putProject(p),
        ...over,
      }),
      analyseInBackground: (mediaId, song) => {
        started.push([mediaId, song]);
        return { drop };
      },
    };
    const made = await createProject({ file, mode: "audio", duration: 1 }, "", env).catch(() => null);
    expect([started.length, started[0]?.[1], drop.mock.calls.length, made === null]).toEqual([1, file, dropped ? 1 : 0, dropped]);
    if (made) expect(started[0]![0]).toBe(made.mediaId);
  });
});

describe("markAutoAlign", () => {
  it.each([
    ["lyrics with a line", "one\n", true],
    ["only blank lines", "\n \n\t", false],
    ["no lyrics", "", false],
  ])("%s", (_, lyrics, marked) => {
    const session = new Map<string, string>();
    markAutoAlign(sampleProject({ id: "p9" }), lyricLineCount(lyrics) > 0, { setItem: (k, v) => void session.set(k, v) });
    expect(session.get(AUTO_ALIGN_KEY)).toBe(marked ? "p9" : undefined);
  });
});
