// Character matching: which aligned word each lyric character belongs to.
// The aligner returns the words as it segmented them, which may drop, add or
// change characters; a short look-ahead resynchronises the two texts.
import { isIgnorable } from "./text";

const MAX_TOTAL_SKIP = 24;
const MAX_SKIP = 12;
const AGREE = 3;

/** The non-ignorable code points of the texts (already in NFC), in order, and the index of the text each comes from. */
export function compactCodePoints(texts: readonly string[]): { chars: Int32Array; owner: Int32Array } {
  let size = 0;
  for (const t of texts) size += t.length;
  const chars = new Int32Array(size);
  const owner = new Int32Array(size);
  let n = 0;
  texts.forEach((text, k) => {
    for (let i = 0; i < text.length; ) {
      const cp = text.codePointAt(i)!;
      i += cp > 0xffff ? 2 : 1;
      if (isIgnorable(cp)) continue;
      chars[n] = cp;
      owner[n++] = k;
    }
  });
  return { chars: chars.subarray(0, n), owner: owner.subarray(0, n) };
}

type Chars = ArrayLike<number>;

/** Whether the three characters from o (aligned) and s (lyric) agree; running off an end after one agreeing pair counts. */
function agrees(a: Chars, o: number, l: Chars, s: number): boolean {
  for (let m = 0; m < AGREE; m++) {
    if (o + m >= a.length || s + m >= l.length) return m > 0;
    if (a[o + m] !== l[s + m]) return false;
  }
  return true;
}

/** The first (aligned skip, lyric skip) after which the texts agree again, or null. */
function resync(a: Chars, o: number, l: Chars, s: number): [number, number] | null {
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
export function matchChars(words: readonly { text: string }[], lyric: Chars): Int32Array {
  const { chars: a, owner: word } = compactCodePoints(words.map((w) => w.text.normalize("NFC")));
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
