// One analysis request as the worker serves it: decode, analyse, and the
// reply with the arrays to transfer. Kept apart from the worker's global
// scope so it runs anywhere.
import type { AudioAnalysis } from "./analysis-types";
import { analyseSamples } from "./analyse";
import { decodeMono, type MonoSong } from "./decode-mono";
import { bytesOrFile } from "./decoded";
import { isVerdict } from "./no-audio";

/**
 * The worker's answer. A failure that another decoder may mend (not one of
 * the verdicts on the file itself) hands back the file's bytes, when they
 * were read whole, so the page decodes them without reading the file again.
 */
export type AnalysisReply = { ok: true; analysis: AudioAnalysis } | { ok: false; error: string; bytes?: ArrayBuffer };

export const errorText = (err: unknown): string => (err instanceof Error ? err.message : String(err));

export function transferables(a: AudioAnalysis): ArrayBuffer[] {
  return [a.bars, a.bass, a.kick, a.shake, a.strikes, a.peaks, a.pcm16k].map((x) => x.buffer as ArrayBuffer);
}

/** Analyses a song file, its bytes, or a song already decoded to mono samples. */
export async function runAnalysis(input: Blob | ArrayBuffer | MonoSong): Promise<{ reply: AnalysisReply; transfer: ArrayBuffer[] }> {
  let bytes: ArrayBuffer | undefined;
  try {
    let song: MonoSong;
    if (input instanceof Blob || input instanceof ArrayBuffer) {
      const got = await bytesOrFile(input);
      if (got instanceof ArrayBuffer) bytes = got;
      song = await decodeMono(got);
    } else {
      song = input;
    }
    const analysis = analyseSamples(song.samples, song.rate, song.duration);
    return { reply: { ok: true, analysis }, transfer: transferables(analysis) };
  } catch (err) {
    const error = errorText(err);
    if (!bytes || isVerdict(error)) return { reply: { ok: false, error }, transfer: [] };
    return { reply: { ok: false, error, bytes }, transfer: [bytes] };
  }
}
