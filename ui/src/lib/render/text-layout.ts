// Turns lyric lines into drawn rows: khan signs removed, lines broken by
// measured width without splitting a word, romanized rows under them, the
// lead-in cues before long gaps and the merged windows of visible lyrics.
// Widths come from a TextWidths table.
import type { Ctx2D } from "./frame";
import { TextWidths } from "./text-widths";
import type { LyricLine, Style } from "@/lib/model/schema";
import { lyricFont, romanLineFont } from "./fonts";
import { glyph, type Glyph, type LyricRow, type RomanRow, type VisWindow } from "./rows";

const KHAN = /\u17D4/g;
const KHMER = /[\u1780-\u17FF]/;
const ROMAN_KEEP = /[^\p{L}\p{N}'’\-\s]/gu;

interface Word {
  label: string;
  start: number;
  end: number;
  roman: string;
  w: number;
}

const num = (x: unknown): number => (typeof x === "number" && Number.isFinite(x) ? x : 0);

/** The visible words of a line: khan signs removed, blank words dropped. */
export function visibleWords(line: LyricLine): Omit<Word, "w">[] {
  const out: Omit<Word, "w">[] = [];
  for (const word of line.words ?? []) {
    const label = String(word.text ?? "").replace(KHAN, "");
    if (label.trim() === "") continue;
    out.push({ label, start: num(word.start), end: num(word.end), roman: word.roman ?? "" });
  }
  return out;
}

/** Splits measured words into pieces of about equal width; a word is never split. */
export function breakLine(widths: number[], maxWidth: number): number[][] {
  const total = widths.reduce((a, b) => a + b, 0);
  const pieces = total * 0.55 > maxWidth && maxWidth > 0 ? Math.ceil(total / maxWidth) : 1;
  const target = total / pieces;
  const out: number[][] = [];
  let current: number[] = [];
  let running = 0;
  widths.forEach((w, i) => {
    if (current.length > 0 && running + w / 2 > target) {
      out.push(current);
      current = [];
      running = 0;
    }
    current.push(i);
    running += w;
  });
  if (current.length > 0) out.push(current);
  return out;
}

const fitOf = (maxWidth: number, width: number): number => (width > 0 ? Math.min(1, maxWidth / width) : 1);

/** Places labels side by side: outer white space trimmed, each measured again. */
function place(widths: TextWidths, labels: string[], times: { start: number; end: number; roman: string }[], maxWidth: number) {
  const glyphs: Glyph[] = [];
  let x = 0;
  labels.forEach((raw, i) => {
    let label = raw;
    if (i === 0) label = label.trimStart();
    if (i === labels.length - 1) label = label.trimEnd();
    const w = widths.width(label);
    const src = times[i]!;
    glyphs.push(glyph(label, x, w, src.start, src.end, src.roman, i));
    x += w;
  });
  return { glyphs, width: x, fit: fitOf(maxWidth, x) };
}

const titleCase = (s: string) => s.replace(/(^|-)(\p{L})/gu, (_m, a: string, b: string) => a + b.toUpperCase());

/** The romanized token of one word, cased as the style asks ("" when nothing is left). */
export function romanToken(roman: string, casing: Style["text"]["romanCase"]): string {
  const t = roman.replace(ROMAN_KEEP, "").trim().replace(/\s+/g, "-");
  switch (casing) {
    case "upper":
      return t.toUpperCase();
    case "lower":
    case "sentence":
      return t.toLowerCase();
    case "title":
      return titleCase(t.toLowerCase());
    default:
      return t;
  }
}

function romanRow(widths: TextWidths, row: LyricRow, style: Style, maxWidth: number): RomanRow | null {
  const tokens: { token: string; khmer: boolean; g: Glyph }[] = [];
  for (const g of row.glyphs) {
    const token = romanToken(g.roman, style.text.romanCase);
    if (token !== "") tokens.push({ token, khmer: KHMER.test(g.label), g });
  }
  if (tokens.length === 0) return null;
  if (style.text.romanCase === "sentence") {
    const first = tokens[0]!;
    first.token = first.token.charAt(0).toUpperCase() + first.token.slice(1);
  }
  const labels = tokens.map((tk, i) => {
    const next = tokens[i + 1];
    if (!next) return tk.token;
    return tk.token + (tk.khmer && next.khmer ? "-" : " ");
  });
  const placed = place(widths, labels, tokens.map((tk) => ({ start: tk.g.start, end: tk.g.end, roman: "" })), maxWidth);
  return placed;
}

/** Lead-in before each row: min(3, gap − 0.3) after a gap of 2 s or more. */
export function cueFor(gap: number): number {
  return gap >= 2 ? Math.min(3, gap - 0.3) : 0;
}

/** The rows of one lyric line (none when it has no visible word), their cues not yet set. */
export function layoutLine(ctx: Ctx2D, widths: TextWidths, line: LyricLine, style: Style, u: number, maxWidth: number): LyricRow[] {
  const text = style.text;
  widths.use(ctx, lyricFont(style, text.size * u));
  const words: Word[] = visibleWords(line).map((w) => ({ ...w, w: widths.width(w.label) }));
  const rows: LyricRow[] = [];
  if (words.length === 0) return rows;
  for (const piece of breakLine(words.map((w) => w.w), maxWidth)) {
    const ws = piece.map((i) => words[i]!);
    const placed = place(widths, ws.map((w) => w.label), ws, maxWidth);
    rows.push({
      ...placed,
      start: ws[0]!.start,
      end: ws[ws.length - 1]!.end,
      roman: null,
      cue: 0,
    });
  }
  if (text.roman) {
    const s = text.size * text.romanScale * u;
    widths.use(ctx, romanLineFont(style, s), text.romanTracking * s);
    for (const row of rows) row.roman = romanRow(widths, row, style, maxWidth);
  }
  return rows;
}

/** Sets each row's lead-in from the gap before it (before the first, from the song's start). */
export function setCues(rows: readonly LyricRow[]): void {
  for (let i = 0; i < rows.length; i++) {
    const row = rows[i]!;
    const prev = rows[i - 1];
    row.cue = cueFor(prev ? row.start - prev.end : row.start);
  }
}

/** The spans in which lyrics are shown; spans less than 1 s apart are joined. */
export function visibilityWindows(rows: readonly LyricRow[], countdown: boolean): VisWindow[] {
  const out: VisWindow[] = [];
  for (const row of rows) {
    const lead = countdown ? Math.max(0.5, row.cue) : 0.5;
    const start = row.start - lead;
    const end = row.end + 0.5;
    const last = out[out.length - 1];
    if (last && start - last.end < 1) last.end = Math.max(last.end, end);
    else out.push({ start, end });
  }
  return out;
}

/** Lyric visibility at t: a 0.25 s fade at both ends of the window holding t, 0 outside. */
export function visibilityAt(windows: readonly VisWindow[], t: number): number {
  let best = 0;
  for (const w of windows) {
    if (t < w.start || t > w.end) continue;
    best = Math.max(best, Math.min(Math.min(1, Math.max(0, (t - w.start) / 0.25)), Math.min(1, Math.max(0, (w.end - t) / 0.25))));
  }
  return best;
}

/** The index of the first row still being sung at t; the last row once all have ended. */
export function activeRowAt(rows: readonly LyricRow[], t: number): number {
  let lo = 0;
  let hi = rows.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (rows[mid]!.end > t) hi = mid;
    else lo = mid + 1;
  }
  return lo < rows.length ? lo : rows.length - 1;
}
