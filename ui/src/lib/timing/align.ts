// Aligning lyrics against 16 kHz samples through the native aligner: the
// whole song, or one line within a time range.
import type { LyricLine, LyricWord } from "../model/schema";
import type { Word } from "../native/bridge";
import { wordsToLines } from "./lines";
import { hasKhmer, lyricLines } from "./text";
import { trimToVoice } from "./voice";

export type Align = (samples: Float32Array, transcript: string) => Promise<Word[]>;

export const NO_LYRICS = "Add some lyrics first";
export const TOO_SHORT = "Not enough audio around this line";
export const NOTHING_ALIGNED = "No lyric words could be timed";
export const NO_KHMER = "The lyrics have no Khmer words to align";
const RATE = 16000;
const MIN_LINE_SAMPLES = 1600;

/**
 * The lyric lines of lyrics a whole song can be aligned with: some text, and
 * some Khmer in it (the aligner would time other scripts by guesswork).
 */
export function songLyricLines(lyrics: string): string[] {
  const lines = lyricLines(lyrics);
  if (lines.length === 0) throw new Error(NO_LYRICS);
  if (!lines.some(hasKhmer)) throw new Error(NO_KHMER);
  return lines;
}

/** The lyrics aligned on the samples; trimmed to voice when the vocals are given. */
export async function alignSong(samples: Float32Array, lyrics: string, vocals: Float32Array | null, align: Align): Promise<LyricLine[]> {
  const lines = songLyricLines(lyrics);
  let words = await align(samples, lines.join("\n"));
  if (vocals) words = trimToVoice(words, vocals);
  const timed = wordsToLines(lines, words);
  // Never trade the project's lines for none.
  if (timed.length === 0) throw new Error(NOTHING_ALIGNED);
  return timed;
}

/** One line's text aligned within [from, to] seconds of the samples; word times are the song's. */
export async function alignLine(
  samples: Float32Array,
  text: string,
  from: number,
  to: number,
  vocals: Float32Array | null,
  align: Align,
): Promise<LyricWord[]> {
  const a = Math.max(0, Math.floor(from * RATE));
  const b = Math.min(samples.length, Math.ceil(to * RATE));
  if (b - a < MIN_LINE_SAMPLES) throw new Error(TOO_SHORT);
  let words = (await align(samples.subarray(a, b), text)).map((w) => ({ ...w, start: w.start + from, end: w.end + from }));
  if (vocals) words = trimToVoice(words, vocals);
  return wordsToLines([text], words)[0]?.words ?? words;
}
