// `decodeAudioFile`: a song file's primary audio track as one AudioBuffer
// (main thread: it needs Web Audio's AudioBuffer).
import { eachSample, interleaved, withAudioTrack } from "./decoded";

export const NO_AUDIO_DECODED = "No audio could be decoded";

/** One decoded batch: its rate and its channels as separate arrays. */
export interface DecodedBatch {
  sampleRate: number;
  channels: Float32Array<ArrayBuffer>[];
}

type MakeBuffer = (options: AudioBufferOptions) => AudioBuffer;

/** Joins decoded batches: the first one's rate and channels, every batch in order. */
export function joinBatches(batches: readonly DecodedBatch[], make: MakeBuffer = (o) => new AudioBuffer(o)): AudioBuffer {
  const first = batches[0];
  if (!first) throw new Error(NO_AUDIO_DECODED);
  const length = batches.reduce((sum, b) => sum + (b.channels[0]?.length ?? 0), 0);
  const out = make({ length, numberOfChannels: first.channels.length, sampleRate: first.sampleRate });
  let at = 0;
  for (const b of batches) {
    for (let c = 0; c < out.numberOfChannels; c++) out.copyToChannel(b.channels[Math.min(c, b.channels.length - 1)]!, c, at);
    at += b.channels[0]?.length ?? 0;
  }
  return out;
}

export function decodeAudioFile(file: Blob, make?: MakeBuffer): Promise<AudioBuffer> {
  return withAudioTrack(file, async (track) => {
    if (!(await track.canDecode())) throw new Error(NO_AUDIO_DECODED);
    const batches: DecodedBatch[] = [];
    await eachSample(track, (sample) => {
      const n = sample.numberOfFrames;
      const count = sample.numberOfChannels;
      const data = interleaved(sample);
      const channels = Array.from({ length: count }, (_, c) => {
        const plane = new Float32Array(n);
        for (let i = 0, at = c; i < n; i++, at += count) plane[i] = data[at]!;
        return plane;
      });
      batches.push({ sampleRate: sample.sampleRate, channels });
    });
    return joinBatches(batches, make);
  });
}
