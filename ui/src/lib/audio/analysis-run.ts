// One analysis request as the worker serves it: decode, analyse, and the
// reply with the arrays to transfer. Kept apart from the worker's global
// scope so it runs anywhere.
import type { AudioAnalysis } from "./analysis-types";
import { analyseSamples } from "./analyse";
import { decodeMono } from "./decode-mono";

export type AnalysisReply = { ok: true; analysis: AudioAnalysis } | { ok: false; error: string };

export const errorText = (err: unknown): string => (err instanceof Error ? err.message : String(err));

export function transferables(a: AudioAnalysis): ArrayBuffer[] {
  return [a.bars, a.bass, a.kick, a.shake, a.strikes, a.peaks, a.pcm16k].map((x) => x.buffer as ArrayBuffer);
}

export async function runAnalysis(file: Blob): Promise<{ reply: AnalysisReply; transfer: ArrayBuffer[] }> {
  try {
    const song = await decodeMono(file);
    const analysis = analyseSamples(song.samples, song.rate, song.duration);
    return { reply: { ok: true, analysis }, transfer: transferables(analysis) };
  } catch (err) {
    return { reply: { ok: false, error: errorText(err) }, transfer: [] };
  }
}
