import { describe, expect, it } from "vitest";
import { pickAudioCodec, planSongAudio } from "./audio-track";
import { CONTAINER_AUDIO_CODECS, NO_AUDIO_ENCODER, type ExportAudioCodec } from "./settings";

/** A platform that encodes only the listed codecs (and, like any, linear PCM). */
const only = (...codecs: ExportAudioCodec[]) => async (c: ExportAudioCodec) => codecs.includes(c) || c.startsWith("pcm-");
const noPcm = (...codecs: ExportAudioCodec[]) => async (c: ExportAudioCodec) => codecs.includes(c);

describe("the sound track's codec", () => {
  it.each([
    ["MP4 with AAC", CONTAINER_AUDIO_CODECS.mp4, only("aac", "opus"), "aac"],
    ["MP4 without AAC: Opus", CONTAINER_AUDIO_CODECS.mp4, only("opus", "mp3"), "opus"],
    ["MP4 with nothing compressed: 16-bit PCM", CONTAINER_AUDIO_CODECS.mp4, only(), "pcm-s16"],
    ["WebM: Opus before Vorbis", CONTAINER_AUDIO_CODECS.webm, only("vorbis", "opus"), "opus"],
    ["WebM with Vorbis only", CONTAINER_AUDIO_CODECS.webm, only("vorbis"), "vorbis"],
    ["WebM without Opus or Vorbis", CONTAINER_AUDIO_CODECS.webm, only("aac"), null],
    ["AAC asked for where there is none", ["aac"], noPcm("opus"), null],
  ] as const)("%s", async (_, codecs, can, expected) => {
    const got = await pickAudioCodec(codecs, 2, 44100, can).catch((e: Error) => e.message);
    expect(got).toBe(expected ?? NO_AUDIO_ENCODER);
  });

  const track = (codec: string | null, config: boolean) => ({
    codec: codec as never, numberOfChannels: 2, sampleRate: 44100,
    getDecoderConfig: async () => (config ? ({ codec: "mp4a.40.2", numberOfChannels: 2, sampleRate: 44100 } as AudioDecoderConfig) : null),
  });
  it.each([
    ["AAC into MP4: packets copied", "aac", true, ["aac", "opus", "mp3"], CONTAINER_AUDIO_CODECS.mp4, { kind: "copy", codec: "aac" }],
    ["AAC into WebM: encoded again as Opus", "aac", true, ["opus", "vorbis"], CONTAINER_AUDIO_CODECS.webm, { kind: "encode", codec: "opus" }],
    ["no decoder configuration: encoded again", "aac", false, ["aac", "opus"], CONTAINER_AUDIO_CODECS.mp4, { kind: "encode", codec: "aac" }],
    ["WAV (PCM) into MP4: PCM is accepted, copied", "pcm-s16", true, ["aac", "pcm-s16"], CONTAINER_AUDIO_CODECS.mp4, { kind: "copy", codec: "pcm-s16" }],
  ] as const)("%s", async (_, codec, config, accepted, codecs, plan) => {
    expect(await planSongAudio(track(codec, config), accepted, codecs, only("aac", "opus"))).toEqual(plan);
  });
});
