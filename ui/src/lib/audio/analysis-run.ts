// One analysis request as the worker serves it: decode, analyse, and the
// reply with the arrays to transfer. Kept apart from the worker's global
// scope so it runs anywhere.
import type { AudioAnalysis } from "./analysis-types";
import { peakEnvelope, toPcm16k } from "./analyse";
import { analyseFramesAcross, type FramesHelper } from "./frames-across";
import { decodeMono, type MonoSong } from "./decode-mono";
import { WHOLE_READ_LIMIT } from "./decoded";
import { isVerdict } from "./no-audio";
import { readBlob } from "./read-blob";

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

/** How many runs the frames are shared among: up to four, leaving a core to the page, on one thread without workers. */
function frameParts(): number {
  if (typeof Worker === "undefined") return 1;
  return Math.min(4, Math.max(1, (navigator.hardwareConcurrency || 1) - 1));
}

const startHelper = () => new Worker(new URL("./frames.worker.ts", import.meta.url), { type: "module" }) as unknown as FramesHelper;

/** The whole analysis of a song's mono mix, its frames shared among helper workers where there are any. */
export async function analyseSong(song: MonoSong, parts = frameParts(), start: () => FramesHelper | null = startHelper): Promise<AudioAnalysis> {
  const { samples, rate, duration } = song;
  let peaks: Float32Array = new Float32Array(0);
  let pcm16k: Float32Array = new Float32Array(0);
  const frames = await analyseFramesAcross(samples, rate, duration, parts, start, () => {
    peaks = peakEnvelope(samples, rate, duration);
    pcm16k = toPcm16k(samples, rate);
  });
  return { duration, ...frames, peaks, pcm16k };
}

/** Analyses a song file, or a song already decoded to mono samples. */
export async function runAnalysis(input: Blob | MonoSong): Promise<{ reply: AnalysisReply; transfer: ArrayBuffer[] }> {
  let bytes: ArrayBuffer | undefined;
  try {
    let song: MonoSong;
    if (input instanceof Blob) {
      if (input.size <= WHOLE_READ_LIMIT) bytes = await readBlob(input);
      song = await decodeMono(bytes ?? input);
    } else {
      song = input;
    }
    const analysis = await analyseSong(song);
    return { reply: { ok: true, analysis }, transfer: transferables(analysis) };
  } catch (err) {
    const error = errorText(err);
    if (!bytes || isVerdict(error)) return { reply: { ok: false, error }, transfer: [] };
    return { reply: { ok: false, error, bytes }, transfer: [bytes] };
  }
}
