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

/**
 * Where the samples of a RIFF (or RIFX) WAVE file lie: its first "data"
 * chunk, cut to the file and to whole frames of `block` bytes. Null for
 * anything else (RF64 among them). Callers check the place against the media
 * toolkit's own reading of the file before they trust it.
 */
export function waveData(file: Uint8Array, block: number): { start: number; size: number } | null {
  if (file.length < 12 || block <= 0) return null;
  const view = new DataView(file.buffer, file.byteOffset, file.length);
  const tag = (at: number) => String.fromCharCode(file[at]!, file[at + 1]!, file[at + 2]!, file[at + 3]!);
  const riff = tag(0);
  if ((riff !== "RIFF" && riff !== "RIFX") || tag(8) !== "WAVE") return null;
  const little = riff === "RIFF";
  const outer = view.getUint32(4, little);
  // An unfinished file (sizes 0) or one of unknown length runs to its end.
  const unfinished = outer === 0;
  const total = unfinished || outer === 0xffffffff ? file.length : Math.min(outer + 8, file.length);
  for (let at = 12; at + 8 <= total; ) {
    const size = view.getUint32(at + 4, little);
    const start = at + 8;
    if (tag(at) === "data") {
      const toEnd = (unfinished && size === 0) || size === 0xffffffff;
      const bytes = Math.max(Math.min(toEnd ? total : size, total - start), 0);
      return { start, size: Math.floor(bytes / block) * block };
    }
    at = start + size + (size & 1);
  }
  return null;
}

/** The mono mix (mean of the first two channels) of `frames` interleaved frames of `channels` channels, into `out` from `at`. */
export function monoInto(values: Float32Array, frames: number, channels: number, out: Float32Array, at = 0): void {
  const c = Math.min(2, channels);
  for (let ch = 0; ch < c; ch++) {
    for (let i = 0, from = ch; i < frames; i++, from += channels) out[at + i] = (ch === 0 ? 0 : out[at + i]!) + values[from]! / c;
  }
}

/** The mono mix of the PCM frames in `data` (whole frames of `channels` values in `format`), in one pass of large pieces. */
export function monoOfPcm(data: Uint8Array, format: PcmFormat, channels: number): Float32Array {
  const block = format.bytes * channels;
  const frames = Math.floor(data.length / block);
  if (format.bytes === 2 && format.little && format.read === "int" && data.byteOffset % 2 === 0) {
    return monoOfS16(new Int16Array(data.buffer, data.byteOffset, frames * channels), frames, channels);
  }
  const out = new Float32Array(frames);
  const piece = 1 << 16;
  const scratch = new Float32Array(Math.min(frames, piece) * channels);
  for (let first = 0; first < frames; first += piece) {
    const n = Math.min(piece, frames - first);
    pcmValues(data.subarray(first * block, (first + n) * block), format, n * channels, scratch);
    monoInto(scratch, n, channels, out, first);
  }
  return out;
}

/**
 * The mono mix of 16-bit frames in one loop (most songs' WAVE files): the
 * values `monoInto` gives, since a/32768/2 + b/32768/2 and (a + b)/65536 are
 * both exact before the one rounding to 32 bits.
 */
function monoOfS16(values: Int16Array, frames: number, channels: number): Float32Array {
  const out = new Float32Array(frames);
  if (channels === 1) {
    for (let i = 0; i < frames; i++) out[i] = values[i]! / 32768;
    return out;
  }
  for (let i = 0, at = 0; i < frames; i++, at += channels) out[i] = (values[at]! + values[at + 1]!) / 65536;
  return out;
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
