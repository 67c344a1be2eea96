// One analysis request as the worker serves it: decode, analyse, and the
// reply with the arrays to transfer. Kept apart from the worker's global
// scope so it runs anywhere.
import type { AudioAnalysis } from "./analysis-types";
import { analyseSamples } from "./analyse";
import { decodeMono, type MonoSong } from "./decode-mono";

export type AnalysisReply = { ok: true; analysis: AudioAnalysis } | { ok: false; error: string };

export const errorText = (err: unknown): string => (err instanceof Error ? err.message : String(err));

export function transferables(a: AudioAnalysis): ArrayBuffer[] {
  return [a.bars, a.bass, a.kick, a.shake, a.strikes, a.peaks, a.pcm16k].map((x) => x.buffer as ArrayBuffer);
}

/** Analyses a song file, or a song already decoded to mono samples. */
export async function runAnalysis(input: Blob | MonoSong): Promise<{ reply: AnalysisReply; transfer: ArrayBuffer[] }> {
  try {
    const song = input instanceof Blob ? await decodeMono(input) : input;
    const analysis = analyseSamples(song.samples, song.rate, song.duration);
    return { reply: { ok: true, analysis }, transfer: transferables(analysis) };
  } catch (err) {
    return { reply: { ok: false, error: errorText(err) }, transfer: [] };
  }
}
