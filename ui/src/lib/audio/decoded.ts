// Reading the media toolkit's decoded samples. WebKitGTK's AudioData.copyTo
// corrupts the heap when it copies into a planar layout (the web process
// dies with "free(): invalid pointer"), while interleaved copies work, so
// samples are always read interleaved (one channel through integers: see
// one-channel.ts).
//
// Files are read into memory first where they are not huge: the toolkit
// reads a Blob 64 KiB at a time, and each Blob read costs WebKitGTK several
// milliseconds (a 5-minute WAV took 4–9 s that way; see read-blob.ts).
import {
  ALL_FORMATS, AudioSampleSink, BlobSource, BufferSource, Input, type AudioSample, type InputAudioTrack, type Source,
} from "mediabunny";

import { NO_AUDIO_TRACK } from "./no-audio";
import { copyOneChannel } from "./one-channel";
import { readBlob } from "./read-blob";

export { NO_AUDIO_TRACK };

/**
 * Refuses samples of more than two channels (surround sound): the toolkit
 * copies those plane by plane in their own format, the copy that kills
 * WebKitGTK's web process, so callers decode such files another way.
 */
export const MANY_CHANNELS = "Cannot copy sound of more than two channels from the decoder";

/** The frames of `sample` interleaved as 32-bit floats, in `scratch` when it is large enough. */
export function interleaved(sample: AudioSample, scratch?: Float32Array<ArrayBuffer>): Float32Array<ArrayBuffer> {
  const size = sample.numberOfFrames * sample.numberOfChannels;
  const out = scratch && scratch.length >= size ? scratch.subarray(0, size) : new Float32Array(size);
  if (sample.numberOfChannels > 2) throw new Error(MANY_CHANNELS);
  if (sample.numberOfChannels === 1) copyOneChannel(sample, out);
  else sample.copyTo(out, { planeIndex: 0, format: "f32" });
  return out;
}

/** The largest file read into memory whole; larger ones are read piece by piece. */
export const WHOLE_READ_LIMIT = 512 * 2 ** 20;

/** The bytes of `file` (or the bytes given), or the file itself where it is too large to read whole. */
export async function bytesOrFile(file: Blob | ArrayBuffer): Promise<ArrayBuffer | Blob> {
  return file instanceof Blob && file.size <= WHOLE_READ_LIMIT ? readBlob(file) : file;
}

/** The toolkit's source for `file` (or its bytes, read already). */
export async function sourceOf(file: Blob | ArrayBuffer): Promise<Source> {
  const got = await bytesOrFile(file);
  return got instanceof Blob ? new BlobSource(got) : new BufferSource(got);
}

/**
 * Opens `file`, hands its primary audio track to `read` and releases the
 * file in every case; a file without audio fails with NO_AUDIO_TRACK.
 */
export async function withAudioTrack<T>(file: Blob | ArrayBuffer, read: (track: InputAudioTrack, input: Input) => Promise<T>): Promise<T> {
  const input = new Input({ source: await sourceOf(file), formats: ALL_FORMATS });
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
