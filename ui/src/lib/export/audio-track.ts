// The sound track of a video export, fed into the output beside the frames:
// the stem mix, or the song's own audio, its packets copied unchanged when
// the container takes its codec, else decoded and encoded again; or nothing,
// for a song without sound. Compressed codecs go through the platform's own
// encoder (Opus at 48 kHz, the samples resampled to it); linear PCM through
// the media toolkit.
import {
  AudioSample, AudioSampleSource, EncodedAudioPacketSource, EncodedPacketSink, QUALITY_HIGH,
  type AudioCodec, type InputAudioTrack, type Output,
} from "mediabunny";
import { encodeSamples, encoderConfig, encodingRate, isPlatformAudioCodec, platformEncodes } from "../audio/platform-encoder";
import { resample } from "../audio/resample";
import { interleavedChunk, type SampleBuffer } from "../audio/samples";
import { AUDIO_BITRATE, isPcm, maxAudioPackets, NO_AUDIO_ENCODER, type ExportAudioCodec } from "./settings";

const CHUNK_SECONDS = 10;

export type CanEncodeAudio = (codec: ExportAudioCodec, channels: number, sampleRate: number) => Promise<boolean>;
export const platformCanEncodeAudio: CanEncodeAudio = async (codec, channels, sampleRate) =>
  isPcm(codec) ||
  (isPlatformAudioCodec(codec) && platformEncodes(encoderConfig(codec, channels, encodingRate(codec, sampleRate), AUDIO_BITRATE[codec])));

/** The first of `codecs` the platform encodes at this channel count and rate; fails with `NO_AUDIO_ENCODER`. */
export async function pickAudioCodec(
  codecs: readonly ExportAudioCodec[], channels: number, sampleRate: number, can: CanEncodeAudio = platformCanEncodeAudio,
): Promise<ExportAudioCodec> {
  for (const codec of codecs) if (await can(codec, channels, sampleRate)) return codec;
  throw new Error(NO_AUDIO_ENCODER);
}

/** Feeds one prepared sound track; the returned function runs after the output starts. */
export type AudioFeed = (signal: AbortSignal) => Promise<void>;

export type Resample = (buffer: SampleBuffer, sampleRate: number) => Promise<SampleBuffer>;

/** `samples` encoded as `codec` into a new track of `output`. */
export async function samplesFeed(output: Output, samples: SampleBuffer, codec: ExportAudioCodec, resampleTo: Resample = resample): Promise<AudioFeed> {
  const metadata = { maximumPacketCount: maxAudioPackets(samples.length / samples.sampleRate) };
  if (isPlatformAudioCodec(codec)) {
    const rate = encodingRate(codec, samples.sampleRate);
    const ready = await resampleTo(samples, rate);
    const config = encoderConfig(codec, ready.numberOfChannels, rate, AUDIO_BITRATE[codec]);
    const track = new EncodedAudioPacketSource(codec);
    output.addAudioTrack(track, metadata);
    return async (signal) => {
      await encodeSamples(ready, config, track, { signal });
    };
  }
  if (!isPcm(codec)) throw new Error(NO_AUDIO_ENCODER);
  const source = new AudioSampleSource({ codec: codec as AudioCodec, quality: QUALITY_HIGH });
  output.addAudioTrack(source, metadata);
  const { numberOfChannels, sampleRate, length } = samples;
  return async (signal) => {
    const chunk = sampleRate * CHUNK_SECONDS;
    for (let first = 0; first < length; first += chunk) {
      if (signal.aborted) return;
      const frames = Math.min(chunk, length - first);
      const data = interleavedChunk(samples, first, frames);
      const sample = new AudioSample({ data, format: "f32", numberOfChannels, sampleRate, timestamp: first / sampleRate });
      try {
        await source.add(sample);
      } finally {
        sample.close();
      }
    }
    source.close();
  };
}

/** The mix, encoded with the first of `codecs` the platform has. */
export async function mixFeed(
  output: Output, mix: SampleBuffer, codecs: readonly ExportAudioCodec[], can?: CanEncodeAudio, resampleTo?: Resample,
): Promise<AudioFeed> {
  const codec = await pickAudioCodec(codecs, mix.numberOfChannels, mix.sampleRate, can);
  return samplesFeed(output, mix, codec, resampleTo);
}

/** How a song's own audio goes in: "copy" (packets unchanged) or "encode" with the codec picked. */
export type SongAudioPlan = { kind: "copy"; codec: AudioCodec } | { kind: "encode"; codec: ExportAudioCodec };

export async function planSongAudio(
  track: Pick<InputAudioTrack, "codec" | "numberOfChannels" | "sampleRate" | "getDecoderConfig">,
  accepted: readonly string[], codecs: readonly ExportAudioCodec[], can?: CanEncodeAudio,
): Promise<SongAudioPlan> {
  if (track.codec && accepted.includes(track.codec) && (await track.getDecoderConfig())) return { kind: "copy", codec: track.codec };
  return { kind: "encode", codec: await pickAudioCodec(codecs, track.numberOfChannels, track.sampleRate, can) };
}

/** The song's audio track, copied, or decoded (by `decode`) and encoded again, as planned. */
export async function songFeed(
  output: Output, track: InputAudioTrack, plan: SongAudioPlan, decode: () => Promise<SampleBuffer>, resampleTo?: Resample,
): Promise<AudioFeed> {
  if (plan.kind === "encode") return samplesFeed(output, await decode(), plan.codec, resampleTo);
  const source = new EncodedAudioPacketSource(plan.codec);
  output.addAudioTrack(source, { maximumPacketCount: (await track.computePacketStats()).packetCount });
  const decoderConfig = (await track.getDecoderConfig())!;
  return async (signal) => {
    let first = true;
    for await (const packet of new EncodedPacketSink(track).packets()) {
      if (signal.aborted) return;
      await source.add(packet, first ? { decoderConfig } : undefined);
      first = false;
    }
    source.close();
  };
}
