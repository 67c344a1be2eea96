// Decodes a song file's primary audio track to one mono buffer through the
// media toolkit (usable in a worker: no Web Audio needed). Mono is the mean
// of the first two channels.
import { eachSample, interleaved, withAudioTrack } from "./decoded";

export { NO_AUDIO_TRACK } from "./decoded";
export const cannotDecode = (codec: string | null) => `Cannot decode ${codec ?? "unknown"} audio`;

export interface MonoSong {
  samples: Float32Array;
  rate: number;
  /** The container's duration when it reports one, else samples / rate. */
  duration: number;
}

export function decodeMono(file: Blob): Promise<MonoSong> {
  return withAudioTrack(file, async (track, input) => {
    if (!(await track.canDecode())) throw new Error(cannotDecode(track.codec));
    const reported = await input.getDurationFromMetadata();
    let rate = track.sampleRate;
    const batches: Float32Array[] = [];
    let total = 0;
    let scratch = new Float32Array(0);
    await eachSample(track, (sample) => {
      const n = sample.numberOfFrames;
      const channels = sample.numberOfChannels;
      const c = Math.min(2, channels);
      scratch = interleaved(sample, scratch.length >= n * channels ? scratch : undefined);
      const mono = new Float32Array(n);
      for (let ch = 0; ch < c; ch++) {
        for (let i = 0, at = ch; i < n; i++, at += channels) mono[i] = mono[i]! + scratch[at]! / c;
      }
      rate = sample.sampleRate;
      batches.push(mono);
      total += n;
    });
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
