import { describe, expect, it } from "vitest";
import { decodeMono } from "./decode-mono";
import { runAnalysis } from "./analysis-run";
import { aacMp4, videoOnlyMp4, wavFile } from "./containers.test-util";
import { thumps, tone } from "./tones.test-util";

describe("decodeMono", () => {
  it("reads a 10 s 44.1 kHz WAV whole, with its duration", async () => {
    const left = tone(10, 44100, 220);
    const song = await decodeMono(wavFile([left, left], 44100));
    expect([song.samples.length, song.rate, song.duration]).toEqual([441000, 44100, 10]);
  });

  it("mixes the first two channels, and only those", async () => {
    const l = Float32Array.from([0.5, -0.5, 0.25, 0]);
    const r = Float32Array.from([0.5, 0.5, -0.25, 1]);
    const loud = Float32Array.from([1, 1, 1, 1]);
    const song = await decodeMono(wavFile([l, r, loud, loud, loud, loud], 8000));
    // Read back through 16 bits: x × 32767 truncated, then / 32768.
    const q = (x: number) => Math.trunc(x * 32767) / 32768;
    expect([...song.samples]).toEqual([0, 1, 2, 3].map((i) => Math.fround((q(l[i]!) + q(r[i]!)) / 2)));
  });
});

describe("runAnalysis (the worker's request)", () => {
  it("answers a 10 s 44.1 kHz song with 301 frames, 1,000 peaks and 160,000 pcm16k samples, ready to transfer", async () => {
    const left = thumps(10, 44100, 0.5);
    const { reply, transfer } = await runAnalysis(wavFile([left, left], 44100));
    if (!reply.ok) throw new Error(reply.error);
    const a = reply.analysis;
    expect([a.duration, a.frames, a.peaks.length, a.pcm16k.length]).toEqual([10, 301, 1000, 160000]);
    expect(transfer).toEqual([a.bars, a.bass, a.kick, a.shake, a.strikes, a.peaks, a.pcm16k].map((x) => x.buffer));
    expect(new Set(transfer).size).toBe(7);
    expect(a.strikes.length).toBeGreaterThan(5);
  });

  it("gives a mono file the same analysis as a stereo file with equal channels", async () => {
    const x = thumps(3, 22050, 0.4);
    const mono = await runAnalysis(wavFile([x], 22050));
    const stereo = await runAnalysis(wavFile([x, x], 22050));
    if (!mono.reply.ok || !stereo.reply.ok) throw new Error("analysis failed");
    expect(stereo.reply.analysis).toEqual(mono.reply.analysis);
  });

  it("gives a file's bytes (read by the page) the file's own analysis", async () => {
    const file = wavFile([thumps(3, 22050, 0.4)], 22050);
    const fromFile = await runAnalysis(file);
    const fromBytes = await runAnalysis(await file.arrayBuffer());
    if (!fromFile.reply.ok || !fromBytes.reply.ok) throw new Error("analysis failed");
    expect(fromBytes.reply.analysis).toEqual(fromFile.reply.analysis);
  });

  it("hands back bytes it was given when their decoding fails", async () => {
    const bytes = new Uint8Array(4000).fill(7).buffer;
    const { reply, transfer } = await runAnalysis(bytes);
    expect(reply.ok).toBe(false);
    if (reply.ok) return;
    expect([reply.bytes, transfer]).toEqual([bytes, [bytes]]);
  });

  it("gives an 8 kHz file every sample twice in pcm16k", async () => {
    const x = tone(1, 8000, 330);
    const { reply } = await runAnalysis(wavFile([x], 8000));
    if (!reply.ok) throw new Error(reply.error);
    const pcm = reply.analysis.pcm16k;
    expect(pcm.length).toBe(16000);
    for (let i = 0; i < 8000; i += 97) expect([pcm[2 * i], pcm[2 * i + 1]]).toEqual([pcm[2 * i], pcm[2 * i]]);
    expect(pcm[2 * 100]).toBeCloseTo(x[100]!, 4);
  });

  it.each([
    ["a song without an audio track", videoOnlyMp4, "This file has no audio track", false],
    ["a track the platform cannot decode", aacMp4, "Cannot decode aac audio", false],
    ["bytes that are no media file, handed back for another decoder", async () => new Blob([new Uint8Array(4000).fill(7)]),
      /unsupported or unrecognizable format/, true],
  ])("fails on %s with a message and no analysis", async (_, make, message, handedBack) => {
    const file = await make();
    const { reply, transfer } = await runAnalysis(file);
    expect(reply.ok).toBe(false);
    expect("analysis" in reply).toBe(false);
    if (reply.ok) return;
    expect(reply.error).toMatch(message);
    if (!handedBack) return expect([reply.bytes, transfer]).toEqual([undefined, []]);
    expect(new Uint8Array(reply.bytes!)).toEqual(new Uint8Array(await file.arrayBuffer()));
    expect(transfer).toEqual([reply.bytes]);
  });
});
