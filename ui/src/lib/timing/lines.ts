// Mapping aligned words onto the user's lyric lines: every lyric character
// gets an aligned word (see match.ts); runs of characters of one word become
// pieces, cut only where a grapheme cluster begins, and each piece takes a
// share of its word's span in proportion to its characters.
import type { LyricLine, LyricWord } from "../model/schema";
import type { Word } from "../native/bridge";
import { clusterStart, khmerBoundaries, type Boundaries } from "./clusters";
import { compactCodePoints, matchChars } from "./match";
import { isIgnorable } from "./text";

interface Piece {
  from: number; // UTF-16 offsets in the line
  to: number;
  word: number;
  count: number; // non-ignorable characters
}

/** Cuts one line into pieces; `next` hands out the line's characters' word indices in order. */
function linePieces(line: string, next: () => number, boundaries: Boundaries): Piece[] {
  const startsCluster = clusterStart(line, boundaries);
  const pieces: Piece[] = [];
  let current: Piece | null = null;
  for (let i = 0; i < line.length; ) {
    const cp = line.codePointAt(i)!;
    const end = i + (cp > 0xffff ? 2 : 1);
    if (isIgnorable(cp)) {
      if (current) current.to = end;
    } else {
      const word = next();
      if (!current || (word !== current.word && startsCluster(i))) {
        current = { from: i, to: end, word, count: 1 };
        pieces.push(current);
      } else {
        current.to = end;
        current.count++;
      }
    }
    i = end;
  }
  return pieces;
}

/** The lyric lines as timed lines: aligned words mapped onto them character by character. */
export function wordsToLines(
  lineTexts: readonly string[],
  words: readonly Word[],
  boundaries: Boundaries = khmerBoundaries,
  newId: () => string = () => crypto.randomUUID(),
): LyricLine[] {
  if (words.length === 0) return [];
  const lines = lineTexts.map((t) => t.normalize("NFC"));
  const assigned = matchChars(words, compactCodePoints(lines).chars);
  let k = 0;
  const next = () => assigned[k++]!;
  const pieces = lines.map((line) => linePieces(line, next, boundaries));

  const total = new Float64Array(words.length);
  for (const line of pieces) for (const p of line) total[p.word]! += p.count;
  const given = new Float64Array(words.length);

  const out: LyricLine[] = [];
  pieces.forEach((line, li) => {
    if (line.length === 0) return;
    const timed = line.map((p): LyricWord => {
      const w = words[p.word]!;
      const span = w.end - w.start;
      const c = given[p.word]!;
      const t = total[p.word]!;
      given[p.word] = c + p.count;
      return { text: lines[li]!.slice(p.from, p.to), start: w.start + (span * c) / t, end: w.start + (span * (c + p.count)) / t };
    });
    out.push({ id: newId(), words: timed });
  });
  return out;
}
