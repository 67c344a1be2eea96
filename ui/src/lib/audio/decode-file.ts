// `decodeAudioFile`: a song file's primary audio track as one AudioBuffer
// (main thread: it needs Web Audio's AudioBuffer).
import { eachSample, interleaved, NO_AUDIO_TRACK, withAudioTrack } from "./decoded";
import { decodeWithWebAudio, withFallback } from "./web-audio-decode";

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

/**
 * The song's samples through the media toolkit; where the engine's decoder
 * fails on the track, through Web Audio (at 44.1 kHz) instead.
 */
export function decodeAudioFile(
  file: Blob, make?: MakeBuffer, fallback: (file: Blob) => Promise<AudioBuffer> = decodeWithWebAudio,
): Promise<AudioBuffer> {
  return withFallback(
    () => decodeTrack(file, make),
    () => fallback(file),
    (message) => message === NO_AUDIO_TRACK || message === NO_AUDIO_DECODED,
  );
}

function decodeTrack(file: Blob, make?: MakeBuffer): Promise<AudioBuffer> {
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
