// The loudness meter's level: RMS over the 50 ms before the playhead in dB,
// shown rising at once and falling at most 24 dB per second, with a peak
// marker that holds 1.5 s.

export const FLOOR_DB = -60;
export const FALL_DB_PER_S = 24;
export const PEAK_HOLD_S = 1.5;
export const METER_MARKS = [0, -6, -12, -18, -24, -36, -48] as const;
const WINDOW = 800;
const RATE = 16000;

/** The level of the 800 samples (at 16 kHz) before `time`, in dB, not below the floor. */
export function levelAt(pcm16k: Float32Array, time: number): number {
  const end = Math.min(pcm16k.length, Math.floor(time * RATE));
  const begin = Math.max(0, end - WINDOW);
  if (end <= begin) return FLOOR_DB;
  let sum = 0;
  for (let i = begin; i < end; i++) sum += pcm16k[i]! * pcm16k[i]!;
  const rms = Math.sqrt(sum / (end - begin));
  return rms > 0 ? Math.max(FLOOR_DB, 20 * Math.log10(rms)) : FLOOR_DB;
}

export class MeterBallistics {
  level = FLOOR_DB;
  peak = FLOOR_DB;
  private last: number | null = null;
  private peakAt = 0;

  /** Takes the measured level `db` at `now` seconds (a display frame's time). */
  update(db: number, now: number): void {
    const dt = this.last === null ? 0 : Math.max(0, now - this.last);
    this.last = now;
    this.level = db >= this.level ? db : Math.max(db, this.level - FALL_DB_PER_S * dt);
    if (this.level >= this.peak || now - this.peakAt >= PEAK_HOLD_S) {
      this.peak = this.level;
      this.peakAt = now;
    }
  }
}

/** The label under the bar: whole dB, or "-∞" at the floor. */
export const meterLabel = (db: number): string => (db <= FLOOR_DB ? "-∞" : String(Math.round(db)));

/** The y of a level on a meter spanning `span` pixels from `top`. */
export const meterY = (db: number, top: number, span: number): number => top + (db / FLOOR_DB) * span;
