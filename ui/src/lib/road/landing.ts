// The whole-road tests' measure of an alignment against a song whose true
// word times are known: for every known word, the start of the timed piece
// holding its first letter, moved along that piece by the word's share of
// its letters.
import type { LyricLine } from "../model/schema";
import { compactText, lyricLines } from "../timing/text";

export interface KnownWord {
  text: string;
  line: number;
  start: number;
}

export interface Landing {
  /** What does not fit the lyrics: missing lines, other text, time going back. */
  problems: string[];
  /** |found − true| start, seconds, one per known word in order (NaN when not found). */
  errors: number[];
}

const letters = (text: string) => [...compactText(text)];

export function landing(lines: readonly LyricLine[], known: readonly KnownWord[], lyrics: string): Landing {
  const rows = lyricLines(lyrics);
  const problems: string[] = [];
  if (lines.length !== rows.length) problems.push(`${lines.length} lines for ${rows.length} lyric lines`);
  lines.forEach((line, i) => {
    if (rows[i] !== undefined && compactText(line.words.map((w) => w.text).join("")) !== compactText(rows[i]!)) {
      problems.push(`line ${i + 1} reads ${line.words.map((w) => w.text).join("")}`);
    }
    line.words.forEach((w, k) => {
      if (k > 0 && w.start < line.words[k - 1]!.start) problems.push(`line ${i + 1} goes back in time at word ${k + 1}`);
    });
  });
  const errors = known.map((word) => {
    const line = lines[word.line];
    const row = rows[word.line];
    if (!line || row === undefined) return NaN;
    // The word's first letter, counted in letters of the row; each known
    // word is found after the known words of its row before it.
    const before = known.filter((k) => k.line === word.line && k !== word && known.indexOf(k) < known.indexOf(word));
    let offset = 0;
    const rowLetters = letters(row).join("");
    for (const k of before) offset = rowLetters.indexOf(compactText(k.text), offset) + letters(k.text).length;
    const at = [...rowLetters.slice(0, rowLetters.indexOf(compactText(word.text), offset))].length;
    let seen = 0;
    for (const piece of line.words) {
      const n = letters(piece.text).length;
      if (at < seen + n) return Math.abs(piece.start + ((piece.end - piece.start) * (at - seen)) / Math.max(1, n) - word.start);
      seen += n;
    }
    return NaN;
  });
  return { problems, errors };
}
