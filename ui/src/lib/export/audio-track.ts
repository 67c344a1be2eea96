// The sound track of a video export, fed into the output beside the frames:
// the stem mix in 10 s chunks; or the song's own audio, its packets copied
// unchanged when the container takes its codec, else decoded and encoded
// again; or nothing, for a song without sound.
import {
  AudioSample, AudioSampleSink, AudioSampleSource, canEncodeAudio, EncodedAudioPacketSource, EncodedPacketSink,
  Quality, QUALITY_HIGH, type AudioCodec, type InputAudioTrack, type Output,
} from "mediabunny";
import { planarChunk, type SampleBuffer } from "../audio/samples";
import { AUDIO_BITRATE, isPcm, NO_AUDIO_ENCODER, type ExportAudioCodec } from "./settings";

const CHUNK_SECONDS = 10;

/** The encoding quality of the track: the "high" level's bit rate, none for the lossless codecs. */
export function audioQuality(codec: ExportAudioCodec): Quality {
  const bitrate = AUDIO_BITRATE[codec];
  return bitrate ? new Quality({ bitrate }) : QUALITY_HIGH;
}

export type CanEncodeAudio = (codec: ExportAudioCodec, channels: number, sampleRate: number) => Promise<boolean>;
export const platformCanEncodeAudio: CanEncodeAudio = async (codec, numberOfChannels, sampleRate) =>
  isPcm(codec) || canEncodeAudio(codec as AudioCodec, { numberOfChannels, sampleRate, quality: audioQuality(codec) });

/** The first of `codecs` the platform encodes at this channel count and rate; fails with `NO_AUDIO_ENCODER`. */
export async function pickAudioCodec(
  codecs: readonly ExportAudioCodec[], channels: number, sampleRate: number, can: CanEncodeAudio = platformCanEncodeAudio,
): Promise<ExportAudioCodec> {
  for (const codec of codecs) if (await can(codec, channels, sampleRate)) return codec;
  throw new Error(NO_AUDIO_ENCODER);
}

/** Feeds one prepared sound track; the returned function runs after the output starts. */
export type AudioFeed = (signal: AbortSignal) => Promise<void>;

const encodingSource = (codec: ExportAudioCodec) => new AudioSampleSource({ codec: codec as AudioCodec, quality: audioQuality(codec) });

/** The mix, copied chunk by chunk (10 s of all channels each) into the encoder. */
export async function mixFeed(output: Output, mix: SampleBuffer, codecs: readonly ExportAudioCodec[], can?: CanEncodeAudio): Promise<AudioFeed> {
  const { numberOfChannels, sampleRate, length } = mix;
  const source = encodingSource(await pickAudioCodec(codecs, numberOfChannels, sampleRate, can));
  output.addAudioTrack(source);
  return async (signal) => {
    const chunk = sampleRate * CHUNK_SECONDS;
    for (let first = 0; first < length && !signal.aborted; first += chunk) {
      const frames = Math.min(chunk, length - first);
      const data = planarChunk(mix, first, frames);
      const sample = new AudioSample({ data, format: "f32-planar", numberOfChannels, sampleRate, timestamp: first / sampleRate });
      try {
        await source.add(sample);
      } finally {
        sample.close();
      }
    }
    if (!signal.aborted) source.close();
  };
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

/** The song's audio track, copied or encoded again as planned. */
export async function songFeed(output: Output, track: InputAudioTrack, plan: SongAudioPlan): Promise<AudioFeed> {
  if (plan.kind === "copy") {
    const source = new EncodedAudioPacketSource(plan.codec);
    output.addAudioTrack(source);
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
  const source = encodingSource(plan.codec);
  output.addAudioTrack(source);
  return async (signal) => {
    for await (const sample of new AudioSampleSink(track).samples()) {
      try {
        if (signal.aborted) return;
        await source.add(sample);
      } finally {
        sample.close();
      }
    }
    source.close();
  };
}
