// Test signals: tones, clicks and noise at a given rate.
export function tone(seconds: number, rate: number, hz: number, amp = 0.5): Float32Array {
  const n = Math.round(seconds * rate);
  return Float32Array.from({ length: n }, (_, i) => amp * Math.sin((2 * Math.PI * hz * i) / rate));
}

/** Low thumps (60 Hz bursts of 80 ms) every `every` seconds over quiet noise. */
export function thumps(seconds: number, rate: number, every: number): Float32Array {
  const out = new Float32Array(Math.round(seconds * rate));
  let seed = 7;
  for (let i = 0; i < out.length; i++) {
    seed = (seed * 16807) % 2147483647;
    out[i] = (seed / 2147483647 - 0.5) * 0.002;
    const t = i / rate;
    const local = t % every;
    if (local < 0.08) out[i]! += 0.9 * Math.sin(2 * Math.PI * 60 * local) * (1 - local / 0.08);
  }
  return out;
}
