// Moving lines and words on the timeline. A drag starts after 3 pixels of
// movement and always applies the total shift since the press to the words as
// they were at the press: a line or word moves between its neighbours, and a
// word's edges stretch it without overlapping them or making it shorter than
// 0.03 s. A neighbour that already overlaps the dragged thing at the press
// (imported timings can) bounds it at its own place at the press instead, so
// nothing ever jumps past the pointer or against it.
import type { LyricLine, LyricWord } from "../model/schema";

export const DRAG_THRESHOLD = 3;
export const MIN_WORD = 0.03;

export type DragPart = "line" | "word" | "start" | "end";

export const passedThreshold = (dx: number, dy: number): boolean => Math.hypot(dx, dy) >= DRAG_THRESHOLD;

interface Neighbours {
  /** Where the dragged thing may start at the earliest. */
  low: number;
  /** Where it may end at the latest (Infinity for none). */
  high: number;
}

function lineEdges(lines: readonly LyricLine[], index: number): Neighbours {
  let low = 0;
  for (let i = index - 1; i >= 0; i--) {
    const words = lines[i]!.words;
    if (words.length) {
      low = words[words.length - 1]!.end;
      break;
    }
  }
  let high = Number.POSITIVE_INFINITY;
  for (let i = index + 1; i < lines.length; i++) {
    const words = lines[i]!.words;
    if (words.length) {
      high = words[0]!.start;
      break;
    }
  }
  return { low, high };
}

function wordEdges(lines: readonly LyricLine[], lineIndex: number, wordIndex: number): Neighbours {
  const words = lines[lineIndex]!.words;
  const outer = lineEdges(lines, lineIndex);
  return {
    low: wordIndex > 0 ? words[wordIndex - 1]!.end : outer.low,
    high: wordIndex < words.length - 1 ? words[wordIndex + 1]!.start : outer.high,
  };
}

/** The bounds of something spanning `start`–`end` at the press: never closer in than itself. */
const reach = ({ low, high }: Neighbours, start: number, end: number): Neighbours => ({
  low: Math.min(low, start),
  high: Math.max(high, end),
});

const clampShift = (shift: number, low: number, high: number): number => Math.max(low, Math.min(high, shift));

/**
 * The words of line `lineIndex` after dragging `part` by `shift` seconds
 * (`wordIndex` names the word for the word parts). `lines` are as at the press.
 */
export function draggedWords(
  lines: readonly LyricLine[],
  lineIndex: number,
  wordIndex: number,
  part: DragPart,
  shift: number,
): LyricWord[] {
  const words = lines[lineIndex]!.words;
  if (part === "line") {
    if (!words.length) return [...words];
    const first = words[0]!.start;
    const last = words[words.length - 1]!.end;
    const { low, high } = reach(lineEdges(lines, lineIndex), first, last);
    const d = clampShift(shift, low - first, high - last);
    return words.map((w) => ({ ...w, start: w.start + d, end: w.end + d }));
  }
  const word = words[wordIndex]!;
  let { start, end } = word;
  const { low, high } = reach(wordEdges(lines, lineIndex, wordIndex), start, end);
  if (part === "word") {
    const d = clampShift(shift, low - start, high - end);
    start += d;
    end += d;
  } else if (part === "start") {
    start = Math.max(low, Math.min(end - MIN_WORD, start + shift));
  } else {
    end = Math.min(high, Math.max(start + MIN_WORD, end + shift));
  }
  return words.map((w, i) => (i === wordIndex ? { ...w, start, end } : w));
}
