// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { alignLine, alignSong, NO_KHMER, NO_LYRICS, NOTHING_ALIGNED, TOO_SHORT, type Align } from "./align";

const w = (text: string, start: number, end: number) => ({ text, start, end });
const aligner = (...words: ReturnType<typeof w>[]) => vi.fn<Align>(async () => words);
/** 16 kHz samples with a loud stretch in [from, to) seconds. */
function loud(seconds: number, from: number, to: number): Float32Array {
  const out = new Float32Array(seconds * 16000);
  for (let i = from * 16000; i < to * 16000; i++) out[i] = i % 2 ? 0.5 : -0.5;
  return out;
}

describe("alignSong", () => {
  it("sends the trimmed, non-empty lines joined by line feeds and maps the words back", async () => {
    const align = aligner(w("ខ្ញុំ", 0, 1), w("ទៅ", 1, 2));
    const samples = new Float32Array(32000);
    const lines = await alignSong(samples, "  ខ្ញុំ \r\n\n ទៅ\n", null, align);
    expect(align).toHaveBeenCalledWith(samples, "ខ្ញុំ\nទៅ");
    expect(lines.map((l) => l.words.map((x) => [x.text, x.start, x.end]))).toEqual([[["ខ្ញុំ", 0, 1]], [["ទៅ", 1, 2]]]);
  });

  it("trims the words to the vocals when given", async () => {
    const vocals = loud(3, 0.5, 1.2);
    const lines = await alignSong(vocals, "ទៅ", vocals, aligner(w("ទៅ", 0, 2)));
    expect(lines[0]!.words[0]!.start).toBeCloseTo(0.46, 9);
    expect(lines[0]!.words[0]!.end).toBeCloseTo(1.31, 9);
  });

  it.each([
    ["blank lyrics", " \n \r\n", [w("a", 0, 1)], NO_LYRICS, false],
    ["lyrics without Khmer", "hello world\nla la", [w("hello", 0, 1)], NO_KHMER, false],
    ["lyrics without letters", "!!! ???\n…", [w("!!!", 0, 1)], NO_KHMER, false],
    ["an aligner that returns no words", "ទៅ", [], NOTHING_ALIGNED, true],
  ])("%s fail", async (_name, lyrics, words, message, called) => {
    const align = aligner(...words);
    await expect(alignSong(new Float32Array(16000), lyrics, null, align)).rejects.toThrow(message);
    expect(align).toHaveBeenCalledTimes(called ? 1 : 0);
  });

  it("passes the native error on unchanged", async () => {
    const align = vi.fn<Align>(async () => Promise.reject(new Error("the transcript has no pronounceable words")));
    await expect(alignSong(new Float32Array(16000), "។", null, align)).rejects.toThrow("the transcript has no pronounceable words");
  });
});

describe("alignLine", () => {
  it("aligns the samples of the range and gives song times mapped onto the line", async () => {
    const samples = new Float32Array(16000 * 10);
    const align = aligner(w("ab", 0.1, 0.5), w("cd", 0.5, 1));
    const words = await alignLine(samples, "ab cd", 2.5, 4.25, null, align);
    const [sent, text] = align.mock.calls[0]!;
    expect(text).toBe("ab cd");
    expect(sent.length).toBe(28000);
    expect(sent.buffer).toBe(samples.buffer); // a view, not a copy
    expect(sent.byteOffset).toBe(40000 * 4);
    expect(words.map((x) => [x.text, x.start, x.end])).toEqual([["ab ", 2.6, 3], ["cd", 3, 3.5]]);
  });

  it("clips the range to the samples", async () => {
    const align = aligner(w("a", 0, 0.1));
    await alignLine(new Float32Array(16000), "a", 0.5, 9, null, align);
    expect(align.mock.calls[0]![0].length).toBe(8000);
  });

  it.each([
    ["shorter than 0.1 s", 1, 1.0999, 32000],
    ["past the end of the samples", 1.95, 3, 32000],
    ["empty", 1, 1, 32000],
  ])("a range %s fails with the message", async (_name, from, to, n) => {
    const align = aligner(w("a", 0, 0.1));
    await expect(alignLine(new Float32Array(n), "a", from, to, null, align)).rejects.toThrow(TOO_SHORT);
    expect(align).not.toHaveBeenCalled();
  });

  it("trims to the vocals and keeps the aligned words when the line maps to nothing", async () => {
    const vocals = loud(4, 1.5, 2.2);
    const words = await alignLine(new Float32Array(64000), "\u200B", 1, 3, vocals, aligner(w("x", 0, 2)));
    expect(words).toHaveLength(1);
    expect(words[0]!.text).toBe("x");
    expect(words[0]!.start).toBeCloseTo(1.46, 9);
    expect(words[0]!.end).toBeCloseTo(2.31, 9);
  });
});
