// `encodeSamples`: a buffer of samples through the platform's own audio
// encoder (WebCodecs), its packets handed to a media toolkit track. Used by
// the M4A writer and the video export's sound track.
//
// The encoder is driven here rather than through the toolkit's encoding
// source: that one first probes the encoder by decoding its output into a
// planar copy, which WebKitGTK's AudioData.copyTo turns into heap corruption
// (the web process dies with "free(): invalid pointer"). Samples go in
// interleaved for the same reason.
import { EncodedPacket, type EncodedAudioPacketSource } from "mediabunny";
import { interleavedChunk, type SampleBuffer } from "./samples";

/** The compressed codecs the platform encoder is asked for, by their WebCodecs names. */
const CODEC_STRINGS = { aac: "mp4a.40.2", opus: "opus", mp3: "mp3", vorbis: "vorbis", flac: "flac" } as const;
export type PlatformAudioCodec = keyof typeof CODEC_STRINGS;

export const isPlatformAudioCodec = (codec: string): codec is PlatformAudioCodec => Object.hasOwn(CODEC_STRINGS, codec);

export const OPUS_RATE = 48000;
/** The rate a codec is encoded at: Opus always at 48 kHz, the others at the samples' own. */
export const encodingRate = (codec: PlatformAudioCodec, sampleRate: number): number => (codec === "opus" ? OPUS_RATE : sampleRate);

export function encoderConfig(codec: PlatformAudioCodec, numberOfChannels: number, sampleRate: number, bitrate?: number): AudioEncoderConfig {
  const config: AudioEncoderConfig = { codec: CODEC_STRINGS[codec], numberOfChannels, sampleRate };
  if (bitrate) config.bitrate = bitrate;
  return config;
}

/** Whether the platform has an encoder for `config`. */
export async function platformEncodes(config: AudioEncoderConfig): Promise<boolean> {
  if (typeof AudioEncoder === "undefined") return false;
  return (await AudioEncoder.isConfigSupported(config).catch(() => null))?.supported === true;
}

const CHUNK_SECONDS = 10;

/** Frames per packet of the codecs whose packets always hold the same count. */
const FIXED_FRAMES: Partial<Record<string, (sampleRate: number) => number>> = {
  "mp4a.40.2": () => 1024,
  mp3: (rate) => (rate >= 32000 ? 1152 : 576),
};
const OPUS_FRAME_US = [2500, 5000, 10000, 20000, 40000, 60000, 80000, 100000, 120000];
const OPUS_DEFAULT_US = 20000;

/**
 * How long one packet of `codec` lasts, in seconds. WebKitGTK's encoders
 * stamp their packets with times unrelated to the input (a 30 s song came
 * out as packets all at −6080 s), so times are counted here from the
 * packets' lengths: fixed for AAC and MP3, a valid Opus frame length, or
 * what the encoder reports for the rest.
 */
export function packetSeconds(codec: string, sampleRate: number, reportedUs: number | null): number {
  const fixed = FIXED_FRAMES[codec];
  if (fixed) return fixed(sampleRate) / sampleRate;
  if (codec === "opus") return (reportedUs !== null && OPUS_FRAME_US.includes(reportedUs) ? reportedUs : OPUS_DEFAULT_US) / 1e6;
  return reportedUs !== null && reportedUs > 0 && reportedUs <= CHUNK_SECONDS * 1e6 ? reportedUs / 1e6 : 0;
}

export interface EncodeOptions {
  signal?: AbortSignal;
  onProgress?: (fraction: number) => void;
}

/**
 * Encodes `buffer` (at the rate and channel count of `config`) into `track`,
 * 10 s at a time, and closes the track. Returns false, leaving the track
 * open, when `signal` stopped it first.
 */
export async function encodeSamples(
  buffer: SampleBuffer, config: AudioEncoderConfig, track: EncodedAudioPacketSource, options: EncodeOptions = {},
): Promise<boolean> {
  const { numberOfChannels, sampleRate, length } = buffer;
  if (numberOfChannels !== config.numberOfChannels || sampleRate !== config.sampleRate) {
    throw new Error(`samples at ${sampleRate} Hz × ${numberOfChannels} do not fit the encoder's ${config.sampleRate} Hz × ${config.numberOfChannels}`);
  }
  let failure: unknown = null;
  let written = Promise.resolve();
  let clock = 0;
  const encoder = new AudioEncoder({
    output: (chunk, meta) => {
      const duration = packetSeconds(config.codec, sampleRate, chunk.duration ?? null);
      const packet = EncodedPacket.fromEncodedChunk(chunk).clone({ timestamp: clock, duration });
      clock += duration;
      written = written.then(() => track.add(packet, meta)).catch((err: unknown) => {
        failure ??= err;
      });
    },
    error: (err) => {
      failure ??= err;
    },
  });
  try {
    encoder.configure(config);
    const chunk = sampleRate * CHUNK_SECONDS;
    for (let first = 0; first < length && !failure; first += chunk) {
      if (options.signal?.aborted) return false;
      const frames = Math.min(chunk, length - first);
      const data = interleavedChunk(buffer, first, frames);
      const audio = new AudioData({ format: "f32", sampleRate, numberOfFrames: frames, numberOfChannels, timestamp: Math.round((first / sampleRate) * 1e6), data });
      encoder.encode(audio);
      audio.close();
      await written;
      options.onProgress?.(first / length);
    }
    await encoder.flush();
    await written;
    if (failure) throw failure;
    if (options.signal?.aborted) return false;
    track.close();
    return true;
  } finally {
    if (encoder.state !== "closed") encoder.close();
  }
}
