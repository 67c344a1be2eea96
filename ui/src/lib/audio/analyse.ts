// The analysis of a song's mono samples: 30 frames per second of 64
// logarithmic band levels (40 Hz to 12 kHz) and the bass, kick and shake
// envelopes, the strike times, the 100-per-second peak envelope and the
// 16 kHz mono samples the aligner receives. Pure: no decoding, no worker.
import { BANDS, FRAME_RATE, type AudioAnalysis } from "./analysis-types";
import { RealFft } from "./fft";

export const WINDOW = 2048;
export const PEAK_RATE = 100;
export const PCM_RATE = 16000;

/** The number of analysis frames of a song `duration` seconds long. */
export const frameCount = (duration: number): number => Math.ceil(duration * FRAME_RATE) + 1;

/** Hann window of `size` points with the symmetric denominator. */
export function hann(size: number): Float64Array {
  const w = new Float64Array(size);
  for (let k = 0; k < size; k++) w[k] = 0.5 * (1 - Math.cos((2 * Math.PI * k) / (size - 1)));
  return w;
}

/** FFT bin ranges [lo, hi) of the 64 bands at `rate`; an empty band has lo === hi. */
export function bandBins(rate: number): { lo: Int32Array; hi: Int32Array } {
  const edge = (e: number) => Math.round((40 * Math.pow(300, e / BANDS) * WINDOW) / rate);
  const lo = new Int32Array(BANDS);
  const hi = new Int32Array(BANDS);
  const nyquist = WINDOW / 2;
  for (let b = 0; b < BANDS; b++) {
    const first = Math.max(1, edge(b));
    const end = Math.max(first + 1, edge(b + 1));
    lo[b] = Math.min(first, nyquist);
    hi[b] = Math.min(end, nyquist);
  }
  return { lo, hi };
}

/** The level 0..1 of a band whose strongest bin has magnitude `peak`. */
export function bandLevel(peak: number): number {
  const db = 20 * Math.log10(peak / 1024 + 1e-9);
  return Math.pow(Math.min(1, Math.max(0, (db + 74) / 56)), 1.7);
}

/** Frames, envelopes and strikes of `samples` at `rate` for a song of `duration` seconds. */
export function analyseFrames(samples: Float32Array, rate: number, duration: number) {
  const frames = frameCount(duration);
  const bars = new Float32Array(frames * BANDS);
  const bass = new Float32Array(frames);
  const kick = new Float32Array(frames);
  const shake = new Float32Array(frames);
  const strikes: number[] = [];
  const window = hann(WINDOW);
  const { lo, hi } = bandBins(rate);
  const fft = new RealFft(WINDOW);
  const x = new Float64Array(WINDOW);
  const re = new Float64Array(WINDOW / 2 + 1);
  const im = new Float64Array(WINDOW / 2 + 1);
  const smooth = new Float64Array(BANDS);
  const n = samples.length;
  let m = 0;
  let h = 0;
  let g = 0;
  let z = 0;
  let lastStrike = -999;
  for (let k = 0; k < frames; k++) {
    // The window is centred on the frame's time, k / 30 s.
    const start = Math.floor((k * rate) / FRAME_RATE) - WINDOW / 2;
    if (start >= 0 && start + WINDOW <= n) {
      for (let i = 0; i < WINDOW; i++) x[i] = samples[start + i]! * window[i]!;
    } else {
      for (let i = 0; i < WINDOW; i++) {
        const s = start + i;
        x[i] = s >= 0 && s < n ? samples[s]! * window[i]! : 0;
      }
    }
    fft.forward(x, re, im);
    let low = 0;
    for (let b = 0; b < BANDS; b++) {
      let power = 0;
      for (let bin = lo[b]!; bin < hi[b]!; bin++) {
        const p = re[bin]! * re[bin]! + im[bin]! * im[bin]!;
        if (p > power) power = p;
      }
      const level = bandLevel(Math.sqrt(power));
      if (b < 8) low += level;
      const s = smooth[b]!;
      smooth[b] = s + (level - s) * (level > s ? 0.85 : 0.16);
      bars[k * BANDS + b] = smooth[b]!;
    }
    const l = low / 8;
    m += (l - m) * (l > m ? 0.7 : 0.12);
    h += (l - h) * 0.02;
    g = Math.max(0.82 * g, Math.min(1, 3.2 * Math.max(0, l - 1.08 * h)));
    z = Math.max(0.78 * z, Math.min(1, 2.4 * Math.max(0, l - 1.45 * h)));
    bass[k] = m;
    kick[k] = g;
    shake[k] = z;
    if (l - 1.9 * h > 0.05 && k - lastStrike > 5) {
      strikes.push(k / FRAME_RATE);
      lastStrike = k;
    }
  }
  return { frames, bars, bass, kick, shake, strikes: Float32Array.from(strikes) };
}

/** The largest |sample| of each 10 ms, divided by the largest of them all. */
export function peakEnvelope(samples: Float32Array, rate: number, duration: number): Float32Array {
  const slots = Math.ceil(duration * PEAK_RATE);
  const peaks = new Float32Array(slots);
  const n = samples.length;
  let top = 0;
  for (let t = 0; t < slots; t++) {
    const end = Math.min(n, Math.floor(((t + 1) * rate) / PEAK_RATE));
    let peak = 0;
    for (let i = Math.floor((t * rate) / PEAK_RATE); i < end; i++) {
      const a = Math.abs(samples[i]!);
      if (a > peak) peak = a;
    }
    peaks[t] = peak;
    if (peak > top) top = peak;
  }
  const scale = top < 1e-6 ? 1e-6 : top;
  for (let t = 0; t < slots; t++) peaks[t] = peaks[t]! / scale;
  return peaks;
}

/** `samples` at `rate` brought to 16 kHz: box averages down, held samples up. */
export function toPcm16k(samples: Float32Array, rate: number): Float32Array {
  const n = samples.length;
  // Integer arithmetic keeps ⌊N / c⌋ and ⌊t·c⌋ exact for c = rate / 16000.
  const count = Math.floor((n * PCM_RATE) / rate);
  const out = new Float32Array(count);
  let from = 0;
  for (let t = 0; t < count; t++) {
    const next = Math.floor(((t + 1) * rate) / PCM_RATE);
    const end = Math.min(n, Math.max(from + 1, next));
    let sum = 0;
    for (let i = from; i < end; i++) sum += samples[i]!;
    out[t] = sum / (end - from);
    from = next;
  }
  return out;
}

/** The whole analysis of a song's mono mix. */
export function analyseSamples(samples: Float32Array, rate: number, duration: number): AudioAnalysis {
  return {
    duration,
    ...analyseFrames(samples, rate, duration),
    peaks: peakEnvelope(samples, rate, duration),
    pcm16k: toPcm16k(samples, rate),
  };
}
