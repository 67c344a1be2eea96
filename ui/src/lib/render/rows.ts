// The records of laid-out lyrics: a drawn row of words, its romanized row,
// and the visibility windows in which lyrics are on screen.
import type { Sprite } from "./halo";

export interface Glyph {
  label: string; // the text drawn
  x: number; // left edge within the row, pixels at the lyric size
  w: number; // measured width
  start: number;
  end: number;
  roman: string; // the word's romanized text ("" when none)
  bare: string; // the label without surrounding white space
  index: number; // position in its row
  sprites: (Sprite | null)[] | null; // shadow and glow pictures, made on first use
}

export interface RomanRow {
  glyphs: Glyph[]; // times copied from the Khmer glyph each belongs to
  width: number;
  fit: number;
}

export interface LyricRow {
  glyphs: Glyph[];
  width: number;
  start: number;
  end: number;
  fit: number; // min(1, maximum line width / width)
  roman: RomanRow | null;
  cue: number; // lead-in seconds before the row, 0 for none
  still?: Sprite | null; // the picture of the row drawn inactive, made on first use
}

export interface VisWindow {
  start: number;
  end: number;
}

export function glyph(label: string, x: number, w: number, start: number, end: number, roman: string, index: number): Glyph {
  return { label, x, w, start, end, roman, bare: label.trim(), index, sprites: null };
}
