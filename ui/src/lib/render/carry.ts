// A line whose words only moved in time (a word dragged on the timeline) looks
// as it did: its new rows take over the pictures its previous rows made (the
// words' strokes, shadows and glows, and the whole row drawn idle) wherever the
// words, their places and the row's fit are unchanged.
import type { Halo } from "./halo";
import type { Glyph, LyricRow, RomanRow } from "./rows";

function sameWords(a: readonly Glyph[], b: readonly Glyph[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i]!;
    const y = b[i]!;
    if (x.label !== y.label || x.x !== y.x || x.w !== y.w) return false;
  }
  return true;
}

const sameRoman = (a: RomanRow | null, b: RomanRow | null): boolean =>
  a === null || b === null ? a === b : a.width === b.width && a.fit === b.fit && sameWords(a.glyphs, b.glyphs);

/** Whether two rows are drawn alike when idle (an idle row does not depend on its times). */
export function looksAlike(a: LyricRow, b: LyricRow): boolean {
  return a.width === b.width && a.fit === b.fit && sameWords(a.glyphs, b.glyphs) && sameRoman(a.roman, b.roman);
}

// A word's pictures depend on its text and the size it is drawn at (the fit), not its times.
function shareSprites(from: readonly Glyph[], to: readonly Glyph[]): void {
  for (let i = 0; i < to.length && i < from.length; i++) {
    const a = from[i]!;
    const b = to[i]!;
    if (a.sprites && !b.sprites && a.label === b.label) b.sprites = a.sprites;
  }
}

/** Hands the pictures of a line's previous rows (no longer drawn) to its new rows. */
export function carryPictures(from: readonly LyricRow[], to: readonly LyricRow[], halo: Halo): void {
  for (let i = 0; i < to.length && i < from.length; i++) {
    const a = from[i]!;
    const b = to[i]!;
    if (a.fit === b.fit) shareSprites(a.glyphs, b.glyphs);
    if (a.roman && b.roman && a.roman.fit === b.roman.fit) shareSprites(a.roman.glyphs, b.roman.glyphs);
    if (a.still && !b.still && looksAlike(a, b)) {
      b.still = a.still;
      a.still = null;
      halo.adopt(a, b);
    }
  }
}
