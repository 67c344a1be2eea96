// Decodes a song file's primary audio track to one mono buffer through the
// media toolkit (usable in a worker: no Web Audio needed). Mono is the mean
// of the first two channels. Uncompressed tracks are read from their packets
// directly (see pcm.ts), and a WAVE file already in memory in one pass over
// its data chunk; the values are the same as through the decoder.
import { EncodedPacketSink, type InputAudioTrack } from "mediabunny";
import { eachSample, interleaved, withAudioTrack } from "./decoded";
import { eachPcmBatch, monoInto, monoOfPcm, pcmFormat, waveData } from "./pcm";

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
  const mono = new Float32Array(frames);
  monoInto(values, frames, channels, mono);
  return mono;
}

/**
 * The mono mix of a PCM WAVE file's samples read in place from its bytes,
 * where the data chunk found there is the one the toolkit reads (the same
 * first packet, the same length); null otherwise.
 */
export async function waveInPlace(track: InputAudioTrack, bytes: ArrayBuffer): Promise<Float32Array | null> {
  const format = pcmFormat(track.codec);
  if (!format) return null;
  const channels = track.numberOfChannels;
  const block = format.bytes * channels;
  const file = new Uint8Array(bytes);
  const place = waveData(file, block);
  if (!place) return null;
  const [first, duration] = await Promise.all([new EncodedPacketSink(track).getFirstPacket(), track.getDurationFromMetadata()]);
  if (!first || duration == null || Math.round(duration * track.sampleRate) * block !== place.size) return null;
  const data = file.subarray(place.start, place.start + place.size);
  const head = first.data;
  if (head.length > data.length || head.some((b, i) => b !== data[i])) return null;
  return monoOfPcm(data, format, channels);
}

/** The track's mono batches in order, and the rate of the last one (the track's before any). */
async function monoBatches(track: InputAudioTrack, packets: boolean, bytes: ArrayBuffer | null): Promise<{ batches: Float32Array[]; rate: number }> {
  const whole = packets && bytes ? await waveInPlace(track, bytes) : null;
  if (whole) return { batches: [whole], rate: track.sampleRate };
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
export function decodeMono(file: Blob | ArrayBuffer, packets = true): Promise<MonoSong> {
  return withAudioTrack(file, async (track, input) => {
    if (!(await track.canDecode())) throw new Error(cannotDecode(track.codec));
    const reported = await input.getDurationFromMetadata();
    const { batches, rate } = await monoBatches(track, packets, file instanceof ArrayBuffer ? file : null);
    const total = batches.reduce((sum, b) => sum + b.length, 0);
    let samples = batches[0] ?? new Float32Array(0);
    if (batches.length > 1) {
      samples = new Float32Array(total);
      let at = 0;
      for (const b of batches) {
        samples.set(b, at);
        at += b.length;
      }
    }
    const duration = reported != null && Number.isFinite(reported) && reported > 0 ? reported : total / rate;
    return { samples, rate, duration };
  });
}
