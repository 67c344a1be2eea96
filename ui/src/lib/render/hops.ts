// The bouncing ball's path: one hop per word (a small hop within a row, a
// high jump to a new row, two bounces in place during a lead-in), and the
// springs that move it: an underdamped step for travel and a bouncy arc.
import type { Glyph, LyricRow } from "./rows";

export interface Hop {
  row: LyricRow;
  g: Glyph;
  launch: number; // seconds; minus infinity for the resting first hop
  dur: number;
  lift: number; // arc height, in halves of the lyric size
}

export const TRAVEL_DAMPING = 0.7;
export const ARC_DAMPING = 0.3;
export const LINE_HOP = 0.42;

/** The hops of one row, after a row ending at `prevEnd` (null for the first row). */
function rowHops(row: LyricRow, prevEnd: number | null): Hop[] {
  const hops: Hop[] = [];
  row.glyphs.forEach((g, i) => {
    const prev = hops[hops.length - 1];
    if (i > 0) {
      const d = Math.min(0.32, Math.max(0.14, g.start - prev!.g.start));
      hops.push({ row, g, launch: g.start - d, dur: d, lift: 1 });
    } else if (prevEnd === null) hops.push({ row, g, launch: -Infinity, dur: 1, lift: 0 });
    else hops.push({ row, g, launch: Math.min(prevEnd, g.start - LINE_HOP), dur: LINE_HOP, lift: 2.5 });
    if (i === 0 && row.cue > 0) {
      const c = row.cue;
      hops.push({ row, g, launch: g.start - (2 * c) / 3, dur: c / 3, lift: 0.6 });
      hops.push({ row, g, launch: g.start - c / 3, dur: c / 3, lift: 0.6 });
    }
  });
  return hops;
}

/** Each row's hops with the end of the row before it they were made after. */
export type HopCache = WeakMap<LyricRow, { after: number | null; hops: Hop[] }>;

/**
 * The ball's hops over all rows. A row's hops depend only on the row and the
 * end of the row before it: with `cache`, rows seen before after the same end keep theirs.
 */
export function buildHops(rows: readonly LyricRow[], cache?: HopCache): Hop[] {
  const hops: Hop[] = [];
  let prevEnd: number | null = null;
  for (const row of rows) {
    let own = cache?.get(row);
    if (!own || !Object.is(own.after, prevEnd)) {
      own = { after: prevEnd, hops: rowHops(row, prevEnd) };
      cache?.set(row, own);
    }
    for (let i = 0; i < own.hops.length; i++) hops.push(own.hops[i]!);
    if (row.glyphs.length > 0) prevEnd = row.end;
  }
  return hops;
}

const decay = (zeta: number, omega: number) => (zeta * omega) / Math.sqrt(1 - zeta * zeta);

/** Share of the way travelled τ seconds into a hop of length T (peaks a little past 1 at T). */
export function travel(tau: number, T: number): number {
  if (!(tau > 0) || !(T > 0)) return 0;
  if (!Number.isFinite(tau)) return 1;
  const w = Math.PI / T;
  const k = decay(TRAVEL_DAMPING, w);
  return 1 - Math.exp(-k * tau) * (Math.cos(w * tau) + (k / w) * Math.sin(w * tau));
}

/** Height of the arc τ seconds into a hop of length T: 1 at its peak, below 0 after T. */
export function arc(tau: number, T: number): number {
  if (!(tau > 0) || !(T > 0) || !Number.isFinite(tau)) return 0;
  const w = Math.PI / T;
  const k = decay(ARC_DAMPING, w);
  const tp = Math.atan(w / k) / w;
  const peak = Math.exp(-k * tp) * Math.sin(w * tp);
  return (Math.exp(-k * tau) * Math.sin(w * tau)) / peak;
}

/** The index of the last hop launched by t (0 when none has). */
export function hopAt(hops: readonly Hop[], t: number): number {
  let lo = 0;
  let hi = hops.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (hops[mid]!.launch <= t) lo = mid + 1;
    else hi = mid;
  }
  return Math.max(0, lo - 1);
}
