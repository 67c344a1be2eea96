// Uncompressed (PCM) tracks read straight from their packets: the media
// toolkit's own PCM decoder converts every value through a function call per
// sample, which takes the engine seconds on a 5-minute WAV. Values come out
// as the toolkit gives them (integers divided by 2^(bits − 1), unsigned
// 8-bit centred on 128), as 32-bit floats.
import { EncodedPacketSink, type InputAudioTrack } from "mediabunny";

interface PcmFormat {
  bytes: number;
  little: boolean;
  read: "int" | "uint8" | "float";
}

const FORMATS: Record<string, PcmFormat> = {
  "pcm-u8": { bytes: 1, little: true, read: "uint8" },
  "pcm-s8": { bytes: 1, little: true, read: "int" },
  "pcm-s16": { bytes: 2, little: true, read: "int" },
  "pcm-s16be": { bytes: 2, little: false, read: "int" },
  "pcm-s24": { bytes: 3, little: true, read: "int" },
  "pcm-s24be": { bytes: 3, little: false, read: "int" },
  "pcm-s32": { bytes: 4, little: true, read: "int" },
  "pcm-s32be": { bytes: 4, little: false, read: "int" },
  "pcm-f32": { bytes: 4, little: true, read: "float" },
  "pcm-f32be": { bytes: 4, little: false, read: "float" },
  "pcm-f64": { bytes: 8, little: true, read: "float" },
  "pcm-f64be": { bytes: 8, little: false, read: "float" },
};

/** The PCM layout of a track's codec, or null when its packets need the toolkit's decoder. */
export const pcmFormat = (codec: string | null): PcmFormat | null => (codec ? (FORMATS[codec] ?? null) : null);

/** `count` values of `data` in `format` as floats into `out`. */
export function pcmValues(data: Uint8Array, format: PcmFormat, count: number, out: Float32Array): void {
  const { bytes, little } = format;
  if (format.read === "uint8") {
    for (let i = 0; i < count; i++) out[i] = (data[i]! - 128) / 128;
    return;
  }
  if (bytes === 2 && little && data.byteOffset % 2 === 0) {
    const values = new Int16Array(data.buffer, data.byteOffset, count);
    for (let i = 0; i < count; i++) out[i] = values[i]! / 32768;
    return;
  }
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  if (format.read === "float") {
    if (bytes === 4) for (let i = 0; i < count; i++) out[i] = view.getFloat32(4 * i, little);
    else for (let i = 0; i < count; i++) out[i] = view.getFloat64(8 * i, little);
    return;
  }
  switch (bytes) {
    case 1:
      for (let i = 0; i < count; i++) out[i] = view.getInt8(i) / 128;
      return;
    case 2:
      for (let i = 0; i < count; i++) out[i] = view.getInt16(2 * i, little) / 32768;
      return;
    case 3: {
      const lo = little ? 0 : 2;
      const hi = 2 - lo;
      for (let i = 0, at = 0; i < count; i++, at += 3) {
        const unsigned = data[at + lo]! | (data[at + 1]! << 8) | (data[at + hi]! << 16);
        out[i] = ((unsigned << 8) >> 8) / 8388608;
      }
      return;
    }
    default:
      for (let i = 0; i < count; i++) out[i] = view.getInt32(4 * i, little) / 2147483648;
  }
}

/** Every packet of a PCM track in order, each as its interleaved frames (`frames` × `channels` floats). */
export async function eachPcmBatch(
  track: InputAudioTrack, format: PcmFormat, use: (values: Float32Array, frames: number, channels: number) => void,
): Promise<void> {
  const channels = track.numberOfChannels;
  let scratch = new Float32Array(0);
  for await (const packet of new EncodedPacketSink(track).packets()) {
    // A trailing partial frame (only in malformed files) is dropped.
    const frames = Math.floor(packet.data.byteLength / channels / format.bytes);
    if (frames === 0) continue;
    if (scratch.length < frames * channels) scratch = new Float32Array(frames * channels);
    pcmValues(packet.data, format, frames * channels, scratch);
    use(scratch, frames, channels);
  }
}
