// Importing word timings from a JSON file (one object with a `words` list, a
// JSON array, or JSON Lines), and breaking imported words into lines at
// sentence ends, pauses and long lines.
import type { LyricLine, LyricWord } from "../model/schema";
import { compactText } from "./text";

export const NO_WORDS = "No words found in file";
const LINE_GAP = 0.8;
const LINE_CHARS = 42;

/** The file's items: `words` of one object, one array, or one value per line. */
function fileItems(text: string): unknown[] {
  if (text.startsWith("{") && !text.includes("\n{")) {
    const words = (JSON.parse(text) as { words?: unknown } | null)?.words;
    if (!Array.isArray(words)) throw new Error(NO_WORDS);
    return words;
  }
  if (text.startsWith("[")) {
    const items: unknown = JSON.parse(text);
    if (!Array.isArray(items)) throw new Error(NO_WORDS);
    return items;
  }
  return text.split("\n").map((line) => JSON.parse(line) as unknown);
}

/** A time field: the `actual_` value when present and not null, else the plain one. */
function timeOf(item: Record<string, unknown>, field: "start" | "end"): unknown {
  const actual = item[`actual_${field}`];
  return actual !== undefined && actual !== null ? actual : item[field];
}

/** Item n (from 1) as a word, or null when its text is blank. */
function wordOf(item: unknown, n: number): LyricWord | null {
  const fields = (typeof item === "object" && item !== null ? item : {}) as Record<string, unknown>;
  const { text } = fields;
  if (typeof text !== "string") throw new Error(`Word ${n} in the file has no text`);
  if (text.trim().length === 0) return null;
  const start = timeOf(fields, "start");
  const end = timeOf(fields, "end");
  for (const [name, value] of [["start", start], ["end", end]] as const) {
    if (typeof value !== "number" || !Number.isFinite(value)) throw new Error(`Word ${n} (“${text}”) in the file has no ${name} time`);
  }
  return { text, start: start as number, end: end as number };
}

/** The lines of a word-timing file; raises the parser's message, or a clear one for a bad item. */
export function parseTiming(fileText: string): LyricLine[] {
  const items = fileItems(fileText.trim());
  const words = items
    .map((item, i) => wordOf(item, i + 1))
    .filter((w) => w !== null)
    .sort((a, b) => a.start - b.start);
  if (words.length === 0) throw new Error(NO_WORDS);
  return breakIntoLines(words);
}

const SENTENCE_END = /[។!?]\s*$/;

/** Words in time order as lines: a line ends after "។", "!" or "?", before a pause over 0.8 s, or past 42 characters. */
export function breakIntoLines(words: readonly LyricWord[], newId: () => string = () => crypto.randomUUID()): LyricLine[] {
  const lines: LyricLine[] = [];
  let current: LyricWord[] = [];
  let count = 0;
  const close = () => {
    lines.push({ id: newId(), words: current });
    current = [];
    count = 0;
  };
  for (const word of words) {
    const prev = current[current.length - 1];
    if (prev && (SENTENCE_END.test(prev.text) || word.start - prev.end > LINE_GAP || count > LINE_CHARS)) close();
    current.push(word);
    count += [...compactText(word.text)].length;
  }
  if (current.length > 0) close();
  return lines;
}
