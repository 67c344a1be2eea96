// Muted ranges of the vocals: a list of {start, end} in seconds kept in
// normal form (sorted, each longer than 0.02 s, from 0 on, none touching).
export interface MuteRange {
  start: number;
  end: number;
}

export const MIN_MUTE = 0.02;
// Lengths are differences of decimal seconds: 1.02 − 1 must count as 0.02.
const EPSILON = 1e-9;
const COVER_TOLERANCE = 0.01;

export function normalizeMutes(list: readonly MuteRange[]): MuteRange[] {
  const ranges = list
    .filter((r) => r.end - r.start > MIN_MUTE + EPSILON)
    .map((r) => ({ start: Math.max(0, r.start), end: r.end }))
    .sort((a, b) => a.start - b.start);
  const out: MuteRange[] = [];
  for (const r of ranges) {
    const last = out[out.length - 1];
    if (last && r.start <= last.end) last.end = Math.max(last.end, r.end);
    else out.push(r);
  }
  return out;
}

export const addMute = (list: readonly MuteRange[], range: MuteRange): MuteRange[] => normalizeMutes([...list, range]);

export function removeMute(list: readonly MuteRange[], range: MuteRange): MuteRange[] {
  const kept: MuteRange[] = [];
  for (const r of list) {
    if (r.end <= range.start || r.start >= range.end) {
      kept.push({ ...r });
      continue;
    }
    if (r.start < range.start) kept.push({ start: r.start, end: range.start });
    if (r.end > range.end) kept.push({ start: range.end, end: r.end });
  }
  return normalizeMutes(kept);
}

export const coversRange = (list: readonly MuteRange[], range: MuteRange): boolean =>
  list.some((r) => r.start <= range.start + COVER_TOLERANCE && r.end >= range.end - COVER_TOLERANCE);
