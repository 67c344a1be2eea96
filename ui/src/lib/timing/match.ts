// Character matching: which aligned word each lyric character belongs to.
// The aligner returns the words as it segmented them, which may drop, add or
// change characters; a short look-ahead resynchronises the two texts.
import { isIgnorable } from "./text";

const MAX_TOTAL_SKIP = 24;
const MAX_SKIP = 12;
const AGREE = 3;

/** The code points of the aligned words' NFC texts (ignorables removed) and each one's word index. */
export function alignedChars(words: readonly { text: string }[]): { chars: number[]; word: number[] } {
  const chars: number[] = [];
  const word: number[] = [];
  words.forEach((w, i) => {
    for (const ch of w.text.normalize("NFC")) {
      const cp = ch.codePointAt(0)!;
      if (!isIgnorable(cp)) {
        chars.push(cp);
        word.push(i);
      }
    }
  });
  return { chars, word };
}

/** Whether the three characters from o (aligned) and s (lyric) agree; running off an end after one agreeing pair counts. */
function agrees(a: readonly number[], o: number, l: readonly number[], s: number): boolean {
  for (let m = 0; m < AGREE; m++) {
    if (o + m >= a.length || s + m >= l.length) return m > 0;
    if (a[o + m] !== l[s + m]) return false;
  }
  return true;
}

/** The first (aligned skip, lyric skip) after which the texts agree again, or null. */
function resync(a: readonly number[], o: number, l: readonly number[], s: number): [number, number] | null {
  for (let e = 1; e <= MAX_TOTAL_SKIP; e++) {
    for (let k = Math.max(0, e - MAX_SKIP); k <= Math.min(e, MAX_SKIP); k++) {
      if (agrees(a, o + k, l, s + e - k)) return [k, e - k];
    }
  }
  return null;
}

/**
 * The aligned word index of every lyric character (code points of the NFC
 * lyric lines without ignorables, in order). Indices never decrease; a
 * character the aligner did not return takes the word where the mismatch
 * was found.
 */
export function matchChars(words: readonly { text: string }[], lyric: readonly number[]): Int32Array {
  const { chars: a, word } = alignedChars(words);
  const out = new Int32Array(lyric.length).fill(-1);
  let o = 0;
  let s = 0;
  while (o < a.length && s < lyric.length) {
    if (a[o] !== lyric[s]) {
      const skip = resync(a, o, lyric, s);
      if (skip) {
        for (let j = s; j < s + skip[1]; j++) out[j] = word[o]!;
        o += skip[0];
        s += skip[1];
      }
    }
    out[s] = word[o]!;
    o++;
    s++;
  }
  let running = 0;
  for (let i = 0; i < out.length; i++) {
    if (out[i]! < running) out[i] = running;
    else running = out[i]!;
  }
  return out;
}
