// Decodes a song file's primary audio track to one mono buffer through the
// media toolkit (usable in a worker: no Web Audio needed). Mono is the mean
// of the first two channels. Uncompressed tracks are read from their packets
// directly (see pcm.ts); the values are the same as through the decoder.
import type { InputAudioTrack } from "mediabunny";
import { eachSample, interleaved, withAudioTrack } from "./decoded";
import { eachPcmBatch, pcmFormat } from "./pcm";

export { NO_AUDIO_TRACK } from "./decoded";
export const cannotDecode = (codec: string | null) => `Cannot decode ${codec ?? "unknown"} audio`;

export interface MonoSong {
  samples: Float32Array;
  rate: number;
  /** The container's duration when it reports one, else samples / rate. */
  duration: number;
}

/** The mono mix of `frames` interleaved frames of `channels` channels, as a new array. */
function monoOf(values: Float32Array, frames: number, channels: number): Float32Array {
  const c = Math.min(2, channels);
  const mono = new Float32Array(frames);
  for (let ch = 0; ch < c; ch++) {
    for (let i = 0, at = ch; i < frames; i++, at += channels) mono[i] = mono[i]! + values[at]! / c;
  }
  return mono;
}

/** The track's mono batches in order, and the rate of the last one (the track's before any). */
async function monoBatches(track: InputAudioTrack, packets: boolean): Promise<{ batches: Float32Array[]; rate: number }> {
  const batches: Float32Array[] = [];
  const format = packets ? pcmFormat(track.codec) : null;
  if (format) {
    await eachPcmBatch(track, format, (values, frames, channels) => batches.push(monoOf(values, frames, channels)));
    return { batches, rate: track.sampleRate };
  }
  let rate = track.sampleRate;
  let scratch = new Float32Array(0);
  await eachSample(track, (sample) => {
    const n = sample.numberOfFrames;
    const channels = sample.numberOfChannels;
    scratch = interleaved(sample, scratch.length >= n * channels ? scratch : undefined);
    batches.push(monoOf(scratch, n, channels));
    rate = sample.sampleRate;
  });
  return { batches, rate };
}

/** The song's mono mix; `packets` false sends uncompressed tracks through the toolkit's decoder too. */
export function decodeMono(file: Blob, packets = true): Promise<MonoSong> {
  return withAudioTrack(file, async (track, input) => {
    if (!(await track.canDecode())) throw new Error(cannotDecode(track.codec));
    const reported = await input.getDurationFromMetadata();
    const { batches, rate } = await monoBatches(track, packets);
    const total = batches.reduce((sum, b) => sum + b.length, 0);
    const samples = new Float32Array(total);
    let at = 0;
    for (const b of batches) {
      samples.set(b, at);
      at += b.length;
    }
    const duration = reported != null && Number.isFinite(reported) && reported > 0 ? reported : total / rate;
    return { samples, rate, duration };
  });
}
