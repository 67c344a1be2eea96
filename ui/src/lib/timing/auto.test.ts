// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { aligning, alignProgress, analysis, currentProject, edit, history, vocalsPcm, type AlignProgress } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import { createNativeBridge } from "../native/bridge";
import type { Word } from "../native/bridge";
import { NO_KHMER } from "./align";
import { autoAlign, FULL_MIX, SEPARATION_FAILED_NOTE, VOCALS_FAILED_NOTE } from "./auto";
import { deferred, testEnv, type Note } from "./env.test-util";
import { separateSong } from "./stems";

const LYRICS = "ខ្ញុំ\nទៅ";
const WORDS: Word[] = [{ text: "ខ្ញុំ", start: 0, end: 1 }, { text: "ទៅ", start: 1, end: 2 }];
const song = new Float32Array(32000);
const withSong = async (over: Record<string, unknown> = {}) => {
  const t = await testEnv({ lyrics: LYRICS, ...over });
  t.store.set(analysis, { duration: 2, pcm16k: song } as never);
  t.env.native.alignLyrics.mockImplementation(async () => {
    t.advance(2600);
    return WORDS;
  });
  return t;
};
const texts = (t: Awaited<ReturnType<typeof testEnv>>) =>
  t.store.get(currentProject)!.lines.map((l) => l.words.map((w) => w.text).join(""));
const stages = (t: Awaited<ReturnType<typeof testEnv>>) => {
  const seen: (AlignProgress | null)[] = [];
  t.store.sub(alignProgress, () => seen.push(t.store.get(alignProgress)));
  return seen;
};

describe("autoAlign", () => {
  it("in the desktop app separates first, aligns on the vocals and sets lines and source in one step", async () => {
    const t = await withSong();
    const vocals = new Float32Array(32000);
    t.env.analyse.mockResolvedValue({ pcm16k: vocals });
    const seen = stages(t);
    await autoAlign(t.env);
    expect(t.env.native.separateVocals).toHaveBeenCalledTimes(1);
    expect(t.env.native.alignLyrics).toHaveBeenCalledWith(vocals, LYRICS);
    expect(texts(t)).toEqual(["ខ្ញុំ", "ទៅ"]);
    const p = t.store.get(currentProject)!;
    expect([p.alignSource, p.lyrics, p.stems]).toEqual(["vocals", LYRICS, { instrumental: "new1", vocals: "new2" }]);
    expect(t.store.get(history).past).toHaveLength(2); // the stems, then the lines
    expect(seen.map((s) => s && [s.stage, s.started, s.separating])).toEqual([
      ["separate", 50_000, true], ["vocals", 50_000, true], ["align", 50_000, true], null,
    ]);
    expect(t.notes).toEqual([["success", "Aligned 2 lines", "On the separated vocals · 3s"]]);
    expect(t.store.get(aligning)).toBe(null);
  });

  it("a project with stems waits for its vocals without separating", async () => {
    const t = await withSong({ stems: { instrumental: "i", vocals: "v" } });
    const seen = stages(t);
    const run = autoAlign(t.env);
    const vocals = new Float32Array(32000);
    t.store.set(vocalsPcm, vocals);
    await run;
    expect(t.env.native.separateVocals).not.toHaveBeenCalled();
    expect(t.env.native.alignLyrics).toHaveBeenCalledWith(vocals, LYRICS);
    expect(seen.map((s) => s?.stage)).toEqual(["vocals", "align", undefined]);
    expect(t.store.get(currentProject)!.alignSource).toBe("vocals");
  });

  it("outside the desktop app aligns on the full mix", async () => {
    const t = await withSong();
    t.env.native.isDesktop = false;
    await autoAlign(t.env);
    expect(t.env.native.separateVocals).not.toHaveBeenCalled();
    expect(t.env.native.alignLyrics).toHaveBeenCalledWith(song, LYRICS);
    expect(t.store.get(currentProject)!.alignSource).toBe("mix");
    expect(t.store.get(history).past).toHaveLength(1);
    expect(t.notes).toEqual([["success", "Aligned 2 lines", "On the full mix · 3s"]]);
  });

  it("a failed separation warns, shows its error and aligns on the full mix", async () => {
    const t = await withSong();
    t.env.native.separateVocals.mockRejectedValue(new Error("Separation cancelled"));
    await autoAlign(t.env);
    expect(t.notes).toEqual([
      ["error", "Separation cancelled"],
      ["warning", "Aligning on the full mix instead", "Vocal separation failed, so timing may be less precise."],
      ["success", "Aligned 2 lines", "On the full mix · 3s"],
    ]);
    expect(t.store.get(currentProject)).toMatchObject({ stems: null, alignSource: "mix" });
    expect(await t.mediaKeys(["new1", "new2"])).toEqual([]);
  });

  it("does nothing while another alignment runs, or without a project", async () => {
    const t = await withSong();
    t.store.set(aligning, "line-1");
    await autoAlign(t.env);
    expect(t.store.get(aligning)).toBe("line-1");
    t.store.set(aligning, null);
    t.store.set(currentProject, null);
    await autoAlign(t.env);
    expect(t.env.native.alignLyrics).not.toHaveBeenCalled();
    expect(t.notes).toEqual([]);
  });

  type T = Awaited<ReturnType<typeof withSong>>;
  const desktopOnly = createNativeBridge({
    desktop: false, fetch: () => Promise.reject(new Error("no fetch")), events: new EventTarget(), userAgent: "", fonts: null, FontFace: null,
  }).alignLyrics;
  const nativeFails = (message: string) => (t: T) => void t.env.native.alignLyrics.mockRejectedValue(new Error(message));
  const NOTHING = "the transcript has no pronounceable words";
  it.each<[string, Record<string, unknown>, (t: T) => void, string]>([
    ["blank lyrics fail before any separation", { lyrics: " \n\u3000\n", stems: null }, () => undefined, "Add some lyrics first"],
    ["lyrics without Khmer fail before any separation", { lyrics: "hello world", stems: null }, () => undefined, NO_KHMER],
    ["lyrics without letters fail before any separation", { lyrics: "!!! ???", stems: null }, () => undefined, NO_KHMER],
    ["lyrics the aligner finds unpronounceable: its message", { lyrics: "។ ៗ" }, nativeFails(NOTHING), NOTHING],
    ["a native error", {}, nativeFails("audio too short: 12 frames for 40 states"), "audio too short: 12 frames for 40 states"],
    ["a failure without a message", {}, nativeFails(""), "Alignment failed"],
    ["a plain browser: the bridge's message", {}, (t) => void t.env.native.alignLyrics.mockImplementation(desktopOnly), "This needs the Vornaki desktop app"],
    ["no analysis yet, no vocals", { stems: null }, (t) => {
      t.store.set(analysis, null);
      t.env.native.isDesktop = false;
    }, "The song is still being analyzed"],
  ])("%s, and the project stays as it was", async (_name, over, setup, message) => {
    const t = await withSong({ stems: { instrumental: "i", vocals: "v" }, ...over });
    t.store.set(vocalsPcm, t.store.get(currentProject)!.stems ? song : null);
    setup(t);
    const before = t.store.get(currentProject);
    await autoAlign(t.env);
    expect(t.notes).toEqual([["error", message]]);
    expect(t.store.get(currentProject)).toBe(before);
    expect(t.store.get(history).past).toHaveLength(0);
    expect(t.env.native.separateVocals).not.toHaveBeenCalled();
    expect([t.store.get(aligning), t.store.get(alignProgress)]).toEqual([null, null]);
  });

  it("a result that arrives after another project was opened changes nothing", async () => {
    const t = await withSong();
    t.env.native.isDesktop = false;
    const reply = deferred<Word[]>();
    t.env.native.alignLyrics.mockReturnValue(reply.promise);
    const run = autoAlign(t.env);
    await new Promise((r) => setTimeout(r, 0));
    expect(t.env.native.alignLyrics).toHaveBeenCalled();
    const other = sampleProject({ id: "p2", lyrics: "ផ្សេង" });
    t.store.set(currentProject, other);
    reply.resolve(WORDS);
    await run;
    expect(t.store.get(currentProject)).toBe(other);
    expect(t.store.get(history).past).toHaveLength(0);
    expect(t.notes).toEqual([]);
    expect(t.store.get(aligning)).toBe(null);
  });

  it("a separation that finishes after another project was opened does not go on to align", async () => {
    const t = await withSong();
    const reply = deferred<Awaited<ReturnType<typeof t.env.native.separateVocals>>>();
    t.env.native.separateVocals.mockReturnValue(reply.promise);
    const run = autoAlign(t.env);
    const other = sampleProject({ id: "p2", stems: { instrumental: "a", vocals: "b" } });
    t.store.set(currentProject, other);
    reply.resolve({ instrumental: new Blob(["i"]), vocals: new Blob(["v"]) });
    await run;
    expect(t.store.get(currentProject)).toBe(other);
    expect(t.env.native.alignLyrics).not.toHaveBeenCalled();
    expect(t.notes).toEqual([]);
  });

  const SEPARATED: Note = ["success", "Separated vocals for “Song”"];
  const ALIGNED_VOCALS: Note = ["success", "Aligned 2 lines", "On the separated vocals · 3s"];
  const ALIGNED_MIX: Note = ["success", "Aligned 2 lines", "On the full mix · 3s"];
  it.each<[string, (t: T) => void, Note[], string[], "vocals" | "mix"]>([
    ["it succeeds: aligned on its vocals", () => undefined, [SEPARATED, ALIGNED_VOCALS], ["separate", "vocals", "align"], "vocals"],
    ["it fails: its error, then the full mix", (t) => {
      t.env.native.separateVocals.mockRejectedValue(new Error("Separation cancelled"));
    }, [["error", "Separation cancelled"], ["warning", FULL_MIX, SEPARATION_FAILED_NOTE], ALIGNED_MIX], ["separate", "align"], "mix"],
    ["its stems cannot be played: that error, then its vocals", (t) => {
      t.env.mixer.load.mockRejectedValue(new Error("EncodingError: bad stem"));
    }, [["error", "EncodingError: bad stem"], SEPARATED, ALIGNED_VOCALS], ["separate", "vocals", "align"], "vocals"],
    ["its vocals cannot be read: that error, then the full mix at once", (t) => {
      t.env.analyse.mockRejectedValue(new Error("Cannot decode the vocals"));
    }, [["error", "Cannot decode the vocals"], SEPARATED, ["warning", FULL_MIX, VOCALS_FAILED_NOTE], ALIGNED_MIX], ["separate", "vocals", "align"], "mix"],
  ])("Align pressed while the media panel separates waits for it; %s", async (_name, setup, notes, walked, source) => {
    const t = await withSong();
    const vocals = new Float32Array(32000);
    t.env.analyse.mockResolvedValue({ pcm16k: vocals });
    setup(t);
    const seen = stages(t);
    const separation = separateSong(t.env);
    await autoAlign(t.env);
    await separation;
    expect(t.env.native.separateVocals).toHaveBeenCalledTimes(1);
    expect(t.notes).toEqual(notes);
    expect(seen.map((s) => s?.stage ?? null)).toEqual([...walked, null]);
    expect(t.env.native.alignLyrics).toHaveBeenCalledWith(source === "mix" ? song : vocals, LYRICS);
    expect(t.store.get(currentProject)!.alignSource).toBe(source);
    expect([t.store.get(aligning), t.store.get(alignProgress)]).toEqual([null, null]);
  });

  it("lyrics typed while it aligns are aligned again as they are now, in one undo step", async () => {
    const t = await withSong();
    t.env.native.isDesktop = false;
    const older = deferred<Word[]>();
    t.env.native.alignLyrics.mockReturnValueOnce(older.promise).mockResolvedValueOnce([{ text: "ខ្ញុំ", start: 0, end: 1 }, { text: "អូន", start: 1, end: 2 }]);
    const run = autoAlign(t.env);
    await vi.waitFor(() => expect(t.env.native.alignLyrics).toHaveBeenCalledTimes(1));
    edit((p) => ({ ...p, lyrics: "ខ្ញុំ\nអូន" }), "lyrics", t.store);
    older.resolve(WORDS);
    await run;
    expect(t.env.native.alignLyrics.mock.calls.map((c) => c[1])).toEqual([LYRICS, "ខ្ញុំ\nអូន"]);
    expect(texts(t)).toEqual(["ខ្ញុំ", "អូន"]);
    expect(t.store.get(history).past).toHaveLength(2); // the typing, then the lines
  });
});

