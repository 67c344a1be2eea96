// Waveform columns from peak arrays (100 values a second): each pixel column
// shows the largest peak among the values that fall into it.

export const PEAKS_PER_SECOND = 100;
const VOCAL_BLOCK = 160;
const TITLE_BAND = 14;

/**
 * The peak of each of `width` columns of a view scrolled by `scrollLeft`, at
 * `zoom` pixels per second; columns past the song's end are absent.
 */
export function columnPeaks(peaks: ArrayLike<number>, scrollLeft: number, width: number, zoom: number): Float32Array {
  const perPixel = PEAKS_PER_SECOND / zoom;
  const columns = Math.max(0, Math.min(width, Math.ceil(peaks.length / perPixel - scrollLeft)));
  const out = new Float32Array(columns);
  for (let x = 0; x < columns; x++) {
    const from = Math.floor((scrollLeft + x) * perPixel);
    const to = Math.max(from + 1, Math.floor((scrollLeft + x + 1) * perPixel));
    let top = 0;
    for (let i = from; i < to && i < peaks.length; i++) top = Math.max(top, Math.abs(peaks[i]!));
    out[x] = top;
  }
  return out;
}

/** The bar's half height for a peak in a strip `height` pixels high. */
export const barHalfHeight = (peak: number, height: number): number => Math.max(0.5, (peak * (height - TITLE_BAND)) / 2);

/** Peaks of the vocals' 16 kHz samples: the largest magnitude of every 160, scaled so the largest is 1. */
export function vocalPeaks(pcm16k: Float32Array): Float32Array {
  const out = new Float32Array(Math.ceil(pcm16k.length / VOCAL_BLOCK));
  let top = 0.000001;
  for (let b = 0; b < out.length; b++) {
    let m = 0;
    const end = Math.min(pcm16k.length, (b + 1) * VOCAL_BLOCK);
    for (let i = b * VOCAL_BLOCK; i < end; i++) m = Math.max(m, Math.abs(pcm16k[i]!));
    out[b] = m;
    top = Math.max(top, m);
  }
  for (let b = 0; b < out.length; b++) out[b]! /= top;
  return out;
}
