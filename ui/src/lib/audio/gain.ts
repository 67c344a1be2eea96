// The vocal gain schedule: the vocals at `level`, silent inside the muted
// ranges, with 15 ms linear ramps at each edge so no edge clicks.
import type { MuteRange } from "./mutes";

export const RAMP = 0.015;

/** The part of an AudioParam the schedule programs. */
export interface GainParam {
  cancelScheduledValues(time: number): unknown;
  setValueAtTime(value: number, time: number): unknown;
  linearRampToValueAtTime(value: number, time: number): unknown;
}

/** Programs `param` so that song position `position` is heard at context time `when`. */
export function scheduleVocalGain(
  param: GainParam, level: number, mutes: readonly MuteRange[], position: number, when: number,
): void {
  param.cancelScheduledValues(0);
  const inside = mutes.some((r) => r.start <= position && position < r.end);
  param.setValueAtTime(inside ? 0 : level, when);
  for (const r of mutes) {
    if (r.end <= position) continue;
    if (r.start > position) {
      const from = when + (r.start - position);
      param.setValueAtTime(level, from);
      param.linearRampToValueAtTime(0, from + RAMP);
    }
    const to = when + (r.end - position);
    param.setValueAtTime(0, to);
    param.linearRampToValueAtTime(level, to + RAMP);
  }
}
