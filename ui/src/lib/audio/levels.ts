// The analysis levels at any time, interpolated between the 30-per-second
// frames; callers keep one `FrameLevels` and refill it frame after frame.
import { BANDS, FRAME_RATE, type AudioAnalysis, type FrameLevels } from "./analysis-types";

export function emptyLevels(): FrameLevels {
  return { bars: new Float32Array(BANDS), bass: 0, kick: 0, shake: 0 };
}

export function levelsAt(analysis: AudioAnalysis | null | undefined, t: number, out: FrameLevels): FrameLevels {
  if (!analysis || analysis.frames < 1) {
    out.bars.fill(0);
    out.bass = out.kick = out.shake = 0;
    return out;
  }
  const last = analysis.frames - 1;
  const r = Math.min(last, Math.max(0, t * FRAME_RATE || 0));
  const i = Math.floor(r);
  const j = Math.min(last, i + 1);
  const f = r - i;
  const mix = (a: Float32Array, x: number, y: number) => a[x]! + (a[y]! - a[x]!) * f;
  const bars = analysis.bars;
  for (let b = 0; b < BANDS; b++) out.bars[b] = mix(bars, i * BANDS + b, j * BANDS + b);
  out.bass = mix(analysis.bass, i, j);
  out.kick = mix(analysis.kick, i, j);
  out.shake = mix(analysis.shake, i, j);
  return out;
}
