// Voice detection over 16 kHz samples in 10 ms hops, and trimming aligned
// words to where the voice sounds: a word loses only leading or trailing
// silence of at least 150 ms, and never grows.
const HOP = 160;
const WINDOW = 320;
const MIN_SILENCE = 15;
const HOPS_PER_SECOND = 100;

/** Each hop's energy in dB over a 20 ms window centred on it. */
export function hopEnergies(samples: Float32Array): Float64Array {
  const hops = Math.floor(samples.length / HOP);
  const out = new Float64Array(hops);
  for (let h = 0; h < hops; h++) {
    const a = Math.max(0, HOP * h - HOP / 2);
    const b = Math.min(samples.length, a + WINDOW);
    let sum = 0;
    for (let i = a; i < b; i++) sum += samples[i]! * samples[i]!;
    out[h] = 10 * Math.log10(sum / (b - a) + 1e-12);
  }
  return out;
}

/** One flag per hop: the hop and the two after it are louder than the song's threshold. */
export function voicedHops(samples: Float32Array): Uint8Array {
  const energy = hopEnergies(samples);
  const hops = energy.length;
  const voiced = new Uint8Array(hops);
  if (hops === 0) return voiced;
  const sorted = Float64Array.from(energy).sort();
  const lo = sorted[Math.floor(hops * 0.1)]!;
  const hi = sorted[Math.floor(hops * 0.95)]!;
  const threshold = lo + 0.5 * (hi - lo);
  for (let h = 0; h + 2 < hops; h++) {
    voiced[h] = energy[h]! > threshold && energy[h + 1]! > threshold && energy[h + 2]! > threshold ? 1 : 0;
  }
  return voiced;
}

/** The words with leading and trailing silence (of 150 ms or more) cut off, against 16 kHz samples. */
export function trimToVoice<W extends { start: number; end: number }>(words: readonly W[], samples: Float32Array): W[] {
  const voiced = voicedHops(samples);
  const isVoiced = (h: number) => h >= 0 && h < voiced.length && voiced[h] === 1;
  return words.map((w) => {
    const b = Math.floor(w.start * HOPS_PER_SECOND);
    const e = Math.floor(w.end * HOPS_PER_SECOND);
    let i = b;
    while (i < e && !isVoiced(i)) i++;
    if (i >= e) return w;
    let a = e;
    while (a > i && !isVoiced(a - 3)) a--;
    const start = i - b >= MIN_SILENCE ? i / HOPS_PER_SECOND - 0.03 : w.start;
    const end = e - a >= MIN_SILENCE ? Math.max(start + 0.1, a / HOPS_PER_SECOND + 0.1) : w.end;
    return { ...w, start, end: Math.min(end, w.end) };
  });
}
