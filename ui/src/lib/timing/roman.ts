// Romanized forms of lyric words: which words need one, filling them through
// the native romanizer (with a page-wide cache), a line's romanized text, and
// spreading a typed romanized text over a line's words.
import type { LyricLine, LyricWord } from "../model/schema";
import { hasKhmer, hasLatin } from "./text";

/** Trimmed word text → its romanization; grows for the life of the page. */
export const romanCache = new Map<string, string>();

export type Romanize = (words: string[]) => Promise<string[]>;

/** No romanization yet, one still in Khmer, or an empty one for a word with Latin letters. */
export function needsRoman(word: LyricWord): boolean {
  const { roman } = word;
  return roman === undefined || hasKhmer(roman) || (roman === "" && hasLatin(word.text));
}

/**
 * Romanizes, in one call, every distinct word text that needs it and is not
 * cached yet; gives the function that fills the romanizations of a list of
 * lines (applied by the caller to the lines current when the reply arrives).
 * A word whose text is not cached (one that appeared while the call ran)
 * keeps needing its romanization; a blank word gets an empty one.
 */
export async function fillRoman(lines: readonly LyricLine[], romanize: Romanize): Promise<(lines: LyricLine[]) => LyricLine[]> {
  const wanted = new Set<string>();
  for (const line of lines) {
    for (const word of line.words) {
      const text = word.text.trim();
      if (text && needsRoman(word) && !romanCache.has(text)) wanted.add(text);
    }
  }
  if (wanted.size > 0) {
    const texts = [...wanted];
    const replies = await romanize(texts);
    texts.forEach((text, i) => romanCache.set(text, replies[i] ?? ""));
  }
  return (current) => {
    let changed = false;
    const next = current.map((line) => {
      if (!line.words.some(needsRoman)) return line;
      let filled = false;
      const words = line.words.map((w) => {
        const text = w.text.trim();
        const roman = text ? romanCache.get(text) : "";
        if (!needsRoman(w) || roman === undefined) return w;
        filled = true;
        return { ...w, roman };
      });
      if (!filled) return line;
      changed = true;
      return { ...line, words };
    });
    return changed ? next : current;
  };
}

/** The line's romanizations, trimmed, empty ones dropped, joined by spaces. */
export function romanLine(line: LyricLine): string {
  return line.words.map((w) => (w.roman ?? "").trim()).filter((r) => r.length > 0).join(" ");
}

/** The line with a typed romanized text spread over its Khmer words (or all words when none is Khmer). */
export function distributeRoman(line: LyricLine, text: string): LyricLine {
  const tokens = text.trim().split(/\s+/).filter((t) => t.length > 0);
  const words = line.words.map((w) => ({ ...w, roman: "" }));
  const khmer = words.flatMap((w, i) => (hasKhmer(w.text) ? [i] : []));
  const targets = khmer.length > 0 ? khmer : words.map((_, i) => i);
  if (targets.length > 0) {
    tokens.forEach((token, j) => {
      const t = tokens.length === targets.length ? j : Math.min(targets.length - 1, Math.floor((j * targets.length) / tokens.length));
      const word = words[targets[t]!]!;
      word.roman = word.roman ? `${word.roman}-${token}` : token;
    });
  }
  return { ...line, words };
}
