import { describe, expect, it } from "vitest";
import {
  audioExportError, audioExportNotice, exportAudioFile, STEMS_LOADING, STEMS_MISSING,
  type AudioExportEnv, type AudioExportRequest,
} from "./export-audio";
import { planarBuffer, type SampleBuffer } from "./samples";

const samples = (tag: number): SampleBuffer => planarBuffer([Float32Array.from([tag])], 44100);
const tagOf = (b: SampleBuffer) => b.getChannelData(0)[0];

function setup(over: { stored?: Record<string, Blob>; decodedStems?: boolean; desktop?: boolean } = {}) {
  const log: string[] = [];
  const stored = over.stored ?? {};
  const env: AudioExportEnv = {
    mixer: {
      instrumental: over.decodedStems === false ? null : samples(2),
      vocals: over.decodedStems === false ? null : samples(3),
      mixdown: async (level, mutes, split) => {
        log.push(`mixdown ${level} ${JSON.stringify(mutes)} ${split}`);
        return samples(4);
      },
    },
    getMedia: async (id) => stored[id] ?? null,
    desktop: over.desktop ?? true,
    saveDownload: async (name, blob) => {
      log.push(`save ${name} ${blob.type}`);
      return `/home/me/Downloads/${name.replace(".", " (1).")}`;
    },
    browserDownload: (name, blob) => log.push(`browser ${name} ${blob.type}`),
    decodeAudioFile: async (blob) => {
      log.push(`decode ${blob.size}`);
      return samples(1);
    },
    encodeWav: (b) => {
      log.push(`wav of ${tagOf(b)}`);
      return new Blob([new Uint8Array(1_250_000)], { type: "audio/wav" });
    },
    encodeM4a: async (b, progress) => {
      progress?.(0.5);
      log.push(`m4a of ${tagOf(b)}`);
      return new Blob([new Uint8Array(10)], { type: "audio/mp4" });
    },
    pause: () => log.push("pause"),
  };
  return { env, log };
}

const project = (over: Partial<AudioExportRequest["project"]> = {}): AudioExportRequest["project"] => ({
  name: "Song",
  audioTrack: "instrumental",
  stems: { instrumental: "acc-id", vocals: "voc-id" },
  vocals: { level: 0.4, mutes: [{ start: 1, end: 2 }] },
  ...over,
});

const request = (over: Partial<AudioExportRequest> = {}): AudioExportRequest => ({
  project: project(), source: "mix", format: "wav", split: false, stemsReady: true, song: new Blob([new Uint8Array(7)]), ...over,
});

describe("exportAudioFile", () => {
  const m4aStems = { "acc-id": new Blob([], { type: "audio/mp4" }), "voc-id": new Blob([], { type: "audio/mp4" }) };
  const wavStems = { "acc-id": new Blob([new Uint8Array(44)], { type: "audio/wav" }), "voc-id": new Blob([new Uint8Array(46)], { type: "audio/wav" }) };
  it.each<[string, Partial<AudioExportRequest>, Parameters<typeof setup>[0], string[], string]>([
    ["the stems' mix", {}, {}, ['mixdown 0.4 [{"start":1,"end":2}] false', "wav of 4", "save Song-mix.wav audio/wav"], "mix"],
    ["the Karaoke L/R mix", { split: true }, {}, ['mixdown 0.4 [{"start":1,"end":2}] true', "wav of 4", "save Song-karaoke-lr.wav audio/wav"], "karaoke-lr"],
    ["the song when the original track plays", { project: project({ audioTrack: "original" }), split: true }, {},
      ["decode 7", "wav of 1", "save Song-mix.wav audio/wav"], "mix"],
    ["the song while the stems are not ready", { stemsReady: false }, {}, ["decode 7", "wav of 1", "save Song-mix.wav audio/wav"], "mix"],
    ["the mix as M4A", { format: "m4a" }, {}, ['mixdown 0.4 [{"start":1,"end":2}] false', "m4a of 4", "save Song-mix.m4a audio/mp4"], "mix"],
    ["the stored WAV vocals as they are", { source: "vocals" }, { stored: wavStems }, ["save Song-vocals.wav audio/wav"], "vocals"],
    ["vocals stored as M4A written as WAV", { source: "vocals" }, { stored: m4aStems }, ["wav of 3", "save Song-vocals.wav audio/wav"], "vocals"],
    ["the accompaniment as M4A from the mixer", { source: "background", format: "m4a" }, {}, ["m4a of 2", "save Song-background.m4a audio/mp4"], "background"],
    ["an unnamed project as karaoke", { project: project({ name: "" }), source: "background" }, { stored: wavStems },
      ["save karaoke-background.wav audio/wav"], "background"],
    ["through the browser outside the app", {}, { desktop: false }, ['mixdown 0.4 [{"start":1,"end":2}] false', "wav of 4", "browser Song-mix.wav audio/wav"], "mix"],
  ])("exports %s", async (_, over, env, wantLog, label) => {
    const { env: e, log } = setup(env);
    const progress: number[] = [];
    const result = await exportAudioFile(request({ ...over, onProgress: (p) => progress.push(p) }), e);
    expect(log).toEqual(["pause", ...wantLog]);
    expect(result.label).toBe(label);
    expect(progress[0]).toBe(0);
    if (e.desktop) expect(result.fileName).toBe(result.path!.split("/").pop());
    else expect([result.fileName, result.path]).toEqual(["", null]);
  });

  it.each<[string, Partial<AudioExportRequest>, Parameters<typeof setup>[0], string]>([
    ["stems not stored", { source: "vocals" }, {}, STEMS_MISSING],
    ["a project without stems", { source: "vocals", project: project({ stems: null }) }, {}, STEMS_MISSING],
    ["stored M4A stems not yet decoded", { source: "background" }, { stored: m4aStems, decodedStems: false }, STEMS_LOADING],
    ["an M4A stem not yet decoded", { source: "vocals", format: "m4a" }, { decodedStems: false }, STEMS_LOADING],
  ])("refuses %s", async (_, over, env, message) => {
    const { env: e, log } = setup(env);
    await expect(exportAudioFile(request(over), e)).rejects.toThrow(message);
    expect(log.filter((l) => l.startsWith("save"))).toEqual([]);
  });
});

describe("export notices", () => {
  it.each([
    [{ label: "mix", fileName: "Song-mix (1).wav", size: 1_250_000 }, "Saved mix audio to Downloads", "Song-mix (1).wav · 1.3 MB"],
    [{ label: "karaoke-lr", fileName: "", size: 40_000 }, "Saved karaoke-lr audio to Downloads", " · 0.0 MB"],
  ] as const)("%o", (result, title, description) => {
    expect(audioExportNotice({ ...result, path: null, blob: new Blob() })).toEqual({ title, description });
  });

  it.each([
    [new Error("Stems are not loaded"), "Stems are not loaded"],
    [new Error(""), "Audio export failed"],
    ["a string", "Audio export failed"],
  ])("failure text of %o", (err, text) => {
    expect(audioExportError(err)).toBe(text);
  });
});
