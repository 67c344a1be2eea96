// Text conventions shared by the timing operations: which characters are
// ignorable, the compact form of a text, the lyric lines of a lyrics text,
// a line's text, and the Khmer and Latin tests of the romanization rules.
import type { LyricLine } from "../model/schema";

/** White space (Unicode White_Space), the zero-width space and joiners, and the byte order mark. */
export function isIgnorable(cp: number): boolean {
  if (cp <= 0x20) return cp === 0x20 || (cp >= 0x09 && cp <= 0x0d);
  if (cp < 0x85) return false;
  return (
    cp === 0x85 || cp === 0xa0 || cp === 0x1680 || (cp >= 0x2000 && cp <= 0x200d) ||
    cp === 0x2028 || cp === 0x2029 || cp === 0x202f || cp === 0x205f || cp === 0x3000 || cp === 0xfeff
  );
}

/** The text in NFC with every ignorable character removed. */
export function compactText(text: string): string {
  let out = "";
  for (const ch of text.normalize("NFC")) if (!isIgnorable(ch.codePointAt(0)!)) out += ch;
  return out;
}

/** The lyrics split at line feeds, each line trimmed, empty lines dropped. */
export function lyricLines(lyrics: string): string[] {
  return lyrics.split("\n").map((l) => l.trim()).filter((l) => l.length > 0);
}

/** A line's word texts joined with nothing between them, trimmed. */
export function lineText(line: LyricLine): string {
  return line.words.map((w) => w.text).join("").trim();
}

/** Every line's text, one per text line: the project's `lyrics` after a change of lines. */
export function lyricsText(lines: readonly LyricLine[]): string {
  return lines.map(lineText).join("\n");
}

const KHMER = /[\u1780-\u17FF]/;
const LATIN = /[A-Za-z\u00C0-\u024F]/;
export const hasKhmer = (text: string): boolean => KHMER.test(text);
export const hasLatin = (text: string): boolean => LATIN.test(text);
