import { describe, expect, it } from "vitest";
import { BANDS } from "./analysis-types";
import { analyseSamples, bandBins, bandLevel, frameCount, hann, peakEnvelope, toPcm16k } from "./analyse";
import { thumps, tone } from "./tones.test-util";

describe("analyseSamples sizes", () => {
  it.each([
    // seconds, rate, frames, peaks, pcm16k
    [10, 44100, 301, 1000, 160000],
    [10, 48000, 301, 1000, 160000],
    [2.5, 22050, 76, 250, 40000],
    [1, 8000, 31, 100, 16000],
    [0.999, 44100, 31, 100, 15984],
  ])("%f s at %i Hz: %i frames, %i peaks, %i pcm16k samples", (seconds, rate, frames, peaks, pcm) => {
    const samples = tone(seconds, rate, 440);
    const a = analyseSamples(samples, rate, samples.length / rate);
    expect([a.frames, a.bars.length, a.bass.length, a.kick.length, a.shake.length]).toEqual([
      frames, frames * BANDS, frames, frames, frames,
    ]);
    expect(a.peaks.length).toBe(peaks);
    expect(a.pcm16k.length).toBe(pcm);
    for (const arr of [a.bars, a.bass, a.kick, a.shake, a.strikes, a.peaks, a.pcm16k]) expect(arr).toBeInstanceOf(Float32Array);
  });

  it("takes the frame and peak counts from the duration, not the samples", () => {
    const a = analyseSamples(tone(1, 8000, 300), 8000, 2);
    expect([a.frames, a.peaks.length, a.pcm16k.length]).toEqual([frameCount(2), 200, 16000]);
    // Frames past the samples see nothing but the decay of the smoothing.
    expect(a.bars[(a.frames - 1) * BANDS + 10]).toBeLessThan(0.01);
    expect([...a.peaks.subarray(100)].every((p) => p === 0)).toBe(true);
  });
});

describe("analyseSamples levels", () => {
  it("gives silence all-zero levels, peaks and no strikes", () => {
    const a = analyseSamples(new Float32Array(44100 * 3), 44100, 3);
    for (const arr of [a.bars, a.bass, a.kick, a.shake, a.peaks, a.pcm16k]) expect(arr.every((v) => v === 0)).toBe(true);
    expect(a.strikes.length).toBe(0);
  });

  it("lights the band of a tone above its neighbours far away", () => {
    const rate = 44100;
    const a = analyseSamples(tone(2, rate, 1000, 0.8), rate, 2);
    const k = 30;
    const row = a.bars.subarray(k * BANDS, (k + 1) * BANDS);
    const top = row.indexOf(Math.max(...row));
    const { lo, hi } = bandBins(rate);
    const bin = (1000 * 2048) / rate;
    expect(lo[top]! - 1 <= bin && bin < hi[top]! + 1).toBe(true);
    expect(row[top]).toBeGreaterThan(0.9);
    expect(row[0]).toBeLessThan(0.2);
    expect(row[63]).toBeLessThan(0.2);
  });

  it("finds strikes on low thumps, never closer than 0.2 s", () => {
    const rate = 22050;
    const beats = analyseSamples(thumps(8, rate, 0.5), rate, 8);
    expect(beats.strikes.length).toBeGreaterThanOrEqual(10);
    for (const t of beats.strikes) expect(Math.abs(t / 0.5 - Math.round(t / 0.5)) * 0.5).toBeLessThan(0.07);
    const dense = analyseSamples(thumps(6, rate, 0.1), rate, 6);
    expect(dense.strikes.length).toBeGreaterThan(0);
    for (let i = 1; i < dense.strikes.length; i++) expect(dense.strikes[i]! - dense.strikes[i - 1]!).toBeGreaterThanOrEqual(0.2 - 1e-6);
    expect(Math.max(...beats.kick)).toBeGreaterThan(0.5);
    expect(Math.max(...beats.bass)).toBeGreaterThan(0.3);
    for (const arr of [beats.bars, beats.bass, beats.kick, beats.shake]) expect(arr.every((v) => v >= 0 && v <= 1)).toBe(true);
  });
});

describe("analysis pieces", () => {
  it("uses a symmetric Hann window", () => {
    const w = hann(2048);
    expect([w[0], w[2047]]).toEqual([0, 0]);
    expect(w[1023]).toBeCloseTo(0.5 * (1 - Math.cos((2 * Math.PI * 1023) / 2047)), 15);
    expect(w[100]).toBeCloseTo(w[1947]!, 15);
  });

  it.each([44100, 48000, 22050, 8000])("keeps every band's bins ascending and below 1024 at %i Hz", (rate) => {
    const { lo, hi } = bandBins(rate);
    for (let b = 0; b < BANDS; b++) {
      expect(lo[b]).toBeGreaterThanOrEqual(1);
      expect(hi[b]).toBeLessThanOrEqual(1024);
      expect(hi[b]! >= lo[b]!).toBe(true);
      if (b > 0) expect(lo[b]! >= lo[b - 1]!).toBe(true);
    }
    if (rate >= 24000) expect([...hi].every((h, b) => h > lo[b]!)).toBe(true);
  });

  it.each([
    [0, 0],
    [1024, 1],
    [1024 * Math.pow(10, -74 / 20), 0],
    [1024 * Math.pow(10, -46 / 20), Math.pow(0.5, 1.7)],
  ])("band level of peak %f is %f", (peak, level) => {
    expect(bandLevel(peak)).toBeCloseTo(level, 6);
  });

  it("normalizes peaks by the loudest 10 ms", () => {
    const s = new Float32Array(300);
    s[5] = -0.5;
    s[150] = 0.25;
    const p = peakEnvelope(s, 10000, 0.03);
    expect([...p]).toEqual([1, 0.5, 0]);
    expect([...peakEnvelope(new Float32Array([1e-7, 0]), 100, 0.02)]).toEqual([Math.fround(0.1), 0]);
  });

  it.each([
    ["16 kHz unchanged", 16000, [0.1, -0.2, 0.3], [0.1, -0.2, 0.3]],
    ["8 kHz twice over", 8000, [0.1, -0.2, 0.3], [0.1, 0.1, -0.2, -0.2, 0.3, 0.3]],
    ["32 kHz pairs averaged", 32000, [0.1, 0.3, -0.5, 0.5, 1], [0.2, 0]],
    ["48 kHz threes averaged", 48000, [0.3, 0.6, 0.9, 0, 0, 0.3], [0.6, 0.1]],
  ])("pcm16k: %s", (_, rate, input, want) => {
    const out = toPcm16k(Float32Array.from(input), rate);
    expect(out.length).toBe(want.length);
    want.forEach((v, i) => expect(out[i]).toBeCloseTo(v, 6));
  });
});

describe("analyseSamples stays bit for bit what it was", () => {
  /** FNV-1a of the arrays' bytes. */
  function digest(...arrays: Float32Array[]): string {
    let h = 0x811c9dc5;
    for (const a of arrays) {
      const b = new Uint8Array(a.buffer, a.byteOffset, a.byteLength);
      for (let i = 0; i < b.length; i++) h = Math.imul(h ^ b[i]!, 0x01000193) >>> 0;
    }
    return h.toString(16);
  }

  // Digests of the analysis as first written (per-block twiddle reads, bounds checked per sample).
  it.each([
    [4, 44100, ["b3009de2", "4594830b", "b73120b8", "482c3223", "f24babaf"]],
    [3, 48000, ["9eb4696f", "d8997bc7", "e06e6d18", "9f603e8", "1fb152c9"]],
    [2, 22050, ["4545cc2f", "afc204ba", "4f807677", "31b83e21", "6393cd45"]],
  ])("%i s of thumps at %i Hz: bars, envelopes, strikes, peaks, pcm16k", (seconds, rate, want) => {
    const a = analyseSamples(thumps(seconds, rate, 0.5), rate, seconds);
    expect([digest(a.bars), digest(a.bass, a.kick, a.shake), digest(a.strikes), digest(a.peaks), digest(a.pcm16k)]).toEqual(want);
  });
});
