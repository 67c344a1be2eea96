// How strongly the background, the visualizer and the lyrics show at a time:
// they ease in at the start and out at the end of the song (or the lyrics).
import { easeOut } from "./shared";

export interface Envelopes {
  background: number;
  visualizer: number;
  lyrics: number;
  lyricsIn: number; // g: the time the lyrics begin to fade in
  lyricsOut: number; // o: the time they begin to leave
}

export function newEnvelopes(): Envelopes {
  return { background: 1, visualizer: 1, lyrics: 1, lyricsIn: 0, lyricsOut: 0 };
}

/**
 * Fills `out` for time t in a song of length D whose lyrics run from F to L.
 * Without the intro everything is at full strength; without rows there are no lyrics.
 */
export function envelopesAt(out: Envelopes, t: number, D: number, F: number, L: number, intro: boolean, hasRows: boolean): Envelopes {
  const m = Math.min(2.6, Math.max(0.8, F));
  const h = Math.min(1.6, Math.max(0.4, 0.6 * F));
  out.lyricsIn = Math.max(0, F - h);
  out.lyricsOut = L + 1.2;
  if (intro) {
    out.background = Math.min(easeOut(t / 1.2), D > 5 ? 1 - easeOut((t - (D - 2.2)) / 2.2) : 1);
    out.visualizer = Math.min(easeOut(t / m), D > 5 ? 1 - easeOut((t - (D - 3.4)) / 3.4) : 1);
    out.lyrics = Math.min(easeOut((t - out.lyricsIn) / h), 1 - easeOut((t - out.lyricsOut) / h));
  } else {
    out.background = 1;
    out.visualizer = 1;
    out.lyrics = 1;
  }
  if (!hasRows) out.lyrics = 0;
  return out;
}
