// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { aligning, analysis, currentProject, history, undo, vocalsPcm } from "@/lib/model/editor";
import type { Project } from "@/lib/model/schema";
import type { Word } from "@/lib/native/bridge";
import { autoAlign } from "@/lib/timing/auto";
import { deferred, testEnv } from "@/lib/timing/env.test-util";
import { lineText } from "@/lib/timing/text";
import { clearTiming, commitLineText, commitRoman, importTiming, realignLine, REALIGN_FAILED, VOCALS_LOADING } from "./actions";

const LINES = [
  { id: "a", words: [{ text: "ខ្ញុំ ", start: 1, end: 1.5 }, { text: "ស្រឡាញ់", start: 2, end: 3 }] },
  { id: "b", words: [{ text: "អ្នក", start: 6, end: 7 }] },
];
const LYRICS = "ខ្ញុំ ស្រឡាញ់\nអ្នក";
const SONG = 20;

async function setUp(samples: "song" | "vocals" | "none" = "song") {
  const t = await testEnv({ lines: LINES, lyrics: LYRICS });
  if (samples !== "none") t.store.set(analysis, { duration: SONG, pcm16k: new Float32Array(SONG * 16000) } as { duration: number });
  if (samples === "vocals") t.store.set(vocalsPcm, new Float32Array(SONG * 16000));
  const project = () => t.store.get(currentProject)!;
  const steps = () => t.store.get(history).past.length;
  return { ...t, project, steps };
}

describe("committing a line's text", () => {
  it.each([["unchanged", "ខ្ញុំ ស្រឡាញ់"], ["blank", "  "]])("%s does nothing", async (_name, typed) => {
    const { env, project, steps, notes } = await setUp();
    const before = project();
    await commitLineText(env, "a", typed);
    expect(project()).toBe(before);
    expect(steps()).toBe(0);
    expect(env.native.alignLyrics).not.toHaveBeenCalled();
    expect(notes).toEqual([]);
  });

  it("re-times a new text evenly over the old range, then re-aligns it in the range between its neighbours", async () => {
    const { env, store, project, steps } = await setUp();
    env.native.alignLyrics.mockImplementation(async (samples, text) => {
      expect(store.get(aligning)).toBe("a");
      // Spread first: the line's text is already the new one, evenly timed.
      expect(project().lines[0]!.words).toEqual([{ text: "ab ", start: 1, end: 2.5 }, { text: "c", start: 2.5, end: 3 }]);
      expect(project().lyrics).toBe("ab c\nអ្នក");
      expect(text).toBe("ab c");
      expect(samples.length).toBe(6 * 16000);
      return [{ text: "ab", start: 0.2, end: 0.6 }, { text: "c", start: 0.7, end: 1.1 }];
    });
    await commitLineText(env, "a", " ab c ");
    expect(env.native.alignLyrics).toHaveBeenCalledTimes(1);
    expect(project().lines[0]!.words.map((w) => [w.text, w.start, w.end])).toEqual([["ab ", 0.2, 0.6], ["c", 0.7, 1.1]]);
    expect(project().lyrics).toBe("ab c\nអ្នក");
    expect(store.get(aligning)).toBe(null);
    expect(steps()).toBe(2);
    undo(store);
    expect(project().lines[0]!.words[0]).toEqual({ text: "ab ", start: 1, end: 2.5 });
    undo(store);
    expect(project().lines[0]).toEqual(LINES[0]);
  });
});

describe("re-aligning a line", () => {
  it("searches the last line up to the song's end, on the vocals when loaded", async () => {
    const { env, project } = await setUp("vocals");
    env.native.alignLyrics.mockResolvedValue([{ text: "អ្នក", start: 1, end: 2 }]);
    await realignLine(env, "b");
    const [samples] = env.native.alignLyrics.mock.calls[0]!;
    expect(samples.length).toBe((SONG - 3) * 16000);
    expect(project().lines[1]!.words.map((w) => w.start)).toEqual([4]);
  });

  it.each([
    ["an error without a message", async () => Promise.reject(new Error("")), REALIGN_FAILED],
    ["an error with its message", async () => Promise.reject(new Error("aligner broke")), "aligner broke"],
    ["no words at all", async () => [], REALIGN_FAILED],
  ])("%s is shown and keeps the line", async (_name, reply, message) => {
    const { env, store, project, steps, notes } = await setUp();
    env.native.alignLyrics.mockImplementation(reply);
    const before = project();
    await realignLine(env, "a");
    expect(project()).toBe(before);
    expect(steps()).toBe(0);
    expect(notes).toEqual([["error", message]]);
    expect(store.get(aligning)).toBe(null);
  });

  it("without the song's or the vocals' samples fails with \"The vocal track is still loading\"", async () => {
    const { env, project, notes } = await setUp("none");
    const before = project();
    await realignLine(env, "a");
    expect(notes).toEqual([["error", VOCALS_LOADING]]);
    expect(project()).toBe(before);
  });

});

describe("edits made while an alignment runs", () => {
  const flush = () => new Promise((r) => setTimeout(r, 0));
  const texts = (p: Project) => p.lines.map(lineText);

  it("a line edited while another alignment runs is re-aligned, as it is then, once that one ends", async () => {
    const { env, store, project, notes } = await setUp();
    store.set(aligning, "b");
    env.native.alignLyrics.mockResolvedValue([{ text: "ab", start: 0.2, end: 0.6 }]);
    const run = commitLineText(env, "a", "ab");
    await flush();
    expect(env.native.alignLyrics).not.toHaveBeenCalled();
    expect(project().lines[0]!.words).toEqual([{ text: "ab", start: 1, end: 3 }]);
    store.set(aligning, null);
    await run;
    expect(env.native.alignLyrics.mock.calls.map((c) => c[1])).toEqual(["ab"]);
    expect(project().lines[0]!.words).toEqual([{ text: "ab", start: 0.2, end: 0.6 }]);
    expect([store.get(aligning), notes]).toEqual([null, []]);
  });

  it("a newer text committed while its line re-aligns is kept, then re-aligned; the older result is dropped", async () => {
    const { env, store, project, notes } = await setUp();
    const older = deferred<Word[]>();
    env.native.alignLyrics.mockReturnValueOnce(older.promise).mockResolvedValueOnce([{ text: "អូន", start: 0.5, end: 1 }]);
    const first = commitLineText(env, "a", "ស្រឡាញ់");
    expect(store.get(aligning)).toBe("a");
    const second = commitLineText(env, "a", "អូន");
    older.resolve([{ text: "ស្រឡាញ់", start: 0.1, end: 0.9 }]);
    await Promise.all([first, second]);
    expect(env.native.alignLyrics.mock.calls.map((c) => c[1])).toEqual(["ស្រឡាញ់", "អូន"]);
    expect(project().lines[0]!.words).toEqual([{ text: "អូន", start: 0.5, end: 1 }]);
    expect([store.get(aligning), notes]).toEqual([null, []]);
  });

  it("a row edited during \"Re-align all\" keeps its text: the song is aligned again as it is now", async () => {
    const { env, store, project } = await setUp();
    env.native.isDesktop = false;
    const older = deferred<Word[]>();
    const edited = "អូន ស្រឡាញ់\nអ្នក";
    env.native.alignLyrics.mockReturnValueOnce(older.promise).mockResolvedValueOnce([
      { text: "អូន", start: 1, end: 1.5 }, { text: "ស្រឡាញ់", start: 2, end: 3 }, { text: "អ្នក", start: 6, end: 7 },
    ]);
    const all = autoAlign(env);
    await vi.waitFor(() => expect(env.native.alignLyrics).toHaveBeenCalledTimes(1));
    const row = commitLineText(env, "a", "អូន ស្រឡាញ់");
    older.resolve([{ text: "ខ្ញុំ", start: 1, end: 1.5 }, { text: "ស្រឡាញ់", start: 2, end: 3 }, { text: "អ្នក", start: 6, end: 7 }]);
    await Promise.all([all, row]);
    expect(env.native.alignLyrics.mock.calls.map((c) => c[1])).toEqual([LYRICS, edited]);
    expect(texts(project())).toEqual(["អូន ស្រឡាញ់", "អ្នក"]);
    expect(project().lines[0]!.words.map((w) => [w.start, w.end])).toEqual([[1, 1.5], [2, 3]]);
    expect(store.get(aligning)).toBe(null);
  });
});

describe("the timing import and clearing", () => {
  const file = (text: string) => new Blob([text], { type: "application/json" });

  it("an imported file replaces the lines and the lyrics in one step", async () => {
    const { env, store, project, steps, notes } = await setUp();
    const words = [{ text: "ផ្កា", start: 0, end: 0.5 }, { text: "រីក", start: 2, end: 2.5 }];
    expect(await importTiming(env, file(JSON.stringify(words)))).toBe(2);
    expect(project().lines.map((l) => l.words.map((w) => w.text))).toEqual([["ផ្កា"], ["រីក"]]);
    expect(project().lyrics).toBe("ផ្កា\nរីក");
    expect(notes).toEqual([["success", "Imported 2 lines"]]);
    expect(steps()).toBe(1);
    undo(store);
    expect(project().lines).toEqual(LINES);
  });

  it.each([
    ["a malformed file (the parser's message)", "[{", /JSON|Unexpected|EOF/],
    ["a file without words", "{}", /^No words found in file$/],
  ])("%s is shown and changes nothing", async (_name, text, message) => {
    const { env, project, notes } = await setUp();
    const before = project();
    expect(await importTiming(env, file(text))).toBe(null);
    expect(project()).toBe(before);
    expect(notes).toHaveLength(1);
    expect(notes[0]![1]).toMatch(message);
  });

  it("clearing drops the lines in one step and keeps the lyrics", async () => {
    const { env, project, steps } = await setUp();
    clearTiming(env);
    expect([project().lines, project().lyrics, steps()]).toEqual([[], LYRICS, 1]);
    clearTiming(env);
    expect(steps()).toBe(1);
  });
});

describe("committing a romanized text", () => {
  it("typing on in the same line is one undo step", async () => {
    const { env, store, project, steps } = await setUp();
    commitRoman(env, "a", "khnhom");
    commitRoman(env, "a", "khnhom sralanh");
    expect(project().lines[0]!.words.map((w) => w.roman)).toEqual(["khnhom", "sralanh"]);
    expect(steps()).toBe(1);
    commitRoman(env, "a", "khnhom sralanh");
    expect(steps()).toBe(1);
    undo(store);
    expect(project().lines[0]!.words.map((w) => w.roman)).toEqual([undefined, undefined]);
  });
});
