// Spreading typed text evenly over a time range, by characters.
import type { LyricWord } from "../model/schema";

/** The text cut into runs of non-white-space (each with the white space after it) over [start, end]. */
export function spreadWords(text: string, start: number, end: number): LyricWord[] {
  const pieces = text.match(/\S+\s*/g) ?? [text];
  const total = pieces.reduce((n, p) => n + p.length, 0) || 1;
  const span = end - start;
  let given = 0;
  return pieces.map((piece) => {
    const from = start + (span * given) / total;
    given += piece.length;
    return { text: piece, start: from, end: start + (span * given) / total };
  });
}
