// Which lines and words the lyrics lane mounts: those in a span of time
// around the view. The span moves in blocks of half the view's width, so it
// changes only when the view has scrolled that far, and reaches at least half
// a view beyond either edge, so a scroll never uncovers an empty lane before
// the lane has caught up.
import type { LyricLine, LyricWord } from "../model/schema";

export interface TimeSpan {
  from: number;
  to: number;
}

/** A view narrower than this (not laid out yet) counts as this wide. */
const FALLBACK_VIEW = 1200;
const BLOCKS_BEFORE = 1;
const BLOCKS_AFTER = 4;

const blockWidth = (viewWidth: number): number => (viewWidth > 0 ? viewWidth : FALLBACK_VIEW) / 2;

/** The block of content pixels the view's left edge is in. */
export const viewBlock = (scrollLeft: number, viewWidth: number): number =>
  Math.max(0, Math.floor(scrollLeft / blockWidth(viewWidth)));

/** The span (seconds) the lane shows for the view's block at a zoom. */
export function shownSpan(block: number, viewWidth: number, zoom: number): TimeSpan {
  const width = blockWidth(viewWidth);
  return { from: ((block - BLOCKS_BEFORE) * width) / zoom, to: ((block + BLOCKS_AFTER) * width) / zoom };
}

export interface ShownLine {
  line: LyricLine;
  /** The span its words are cut to, or null when the whole line is in the span. */
  clip: TimeSpan | null;
}

const overlaps = (start: number, end: number, span: TimeSpan): boolean => end >= span.from && start <= span.to;

/** The lines with words that reach into `span`, in their order. */
export function shownLines(lines: readonly LyricLine[], span: TimeSpan): ShownLine[] {
  const shown: ShownLine[] = [];
  for (const line of lines) {
    const words = line.words;
    if (!words.length) continue;
    const start = words[0]!.start;
    const end = words[words.length - 1]!.end;
    if (!overlaps(start, end, span)) continue;
    shown.push({ line, clip: start >= span.from && end <= span.to ? null : span });
  }
  return shown;
}

/** Whether a word of a line cut to `clip` is mounted. */
export const wordShown = (word: LyricWord, clip: TimeSpan | null): boolean => clip === null || overlaps(word.start, word.end, clip);
