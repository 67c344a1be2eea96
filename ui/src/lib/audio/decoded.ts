// Reading the media toolkit's decoded samples. WebKitGTK's AudioData.copyTo
// corrupts the heap when it copies into a planar layout (the web process
// dies with "free(): invalid pointer"), while interleaved copies work, so
// samples are always read interleaved.
import { ALL_FORMATS, AudioSampleSink, BlobSource, Input, type AudioSample, type InputAudioTrack } from "mediabunny";

import { NO_AUDIO_TRACK } from "./no-audio";

export { NO_AUDIO_TRACK };

/** The frames of `sample` interleaved as 32-bit floats, in `scratch` when it is large enough. */
export function interleaved(sample: AudioSample, scratch?: Float32Array<ArrayBuffer>): Float32Array<ArrayBuffer> {
  const size = sample.numberOfFrames * sample.numberOfChannels;
  const out = scratch && scratch.length >= size ? scratch.subarray(0, size) : new Float32Array(size);
  sample.copyTo(out, { planeIndex: 0, format: "f32" });
  return out;
}

/**
 * Opens `file`, hands its primary audio track to `read` and releases the
 * file in every case; a file without audio fails with NO_AUDIO_TRACK.
 */
export async function withAudioTrack<T>(file: Blob, read: (track: InputAudioTrack, input: Input) => Promise<T>): Promise<T> {
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  try {
    const track = await input.getPrimaryAudioTrack();
    if (!track) throw new Error(NO_AUDIO_TRACK);
    return await read(track, input);
  } finally {
    input.dispose();
  }
}

/** Every decoded sample of `track`, in order; each is closed once `use` returns. */
export async function eachSample(track: InputAudioTrack, use: (sample: AudioSample) => void): Promise<void> {
  for await (const sample of new AudioSampleSink(track).samples()) {
    try {
      use(sample);
    } finally {
      sample.close();
    }
  }
}
