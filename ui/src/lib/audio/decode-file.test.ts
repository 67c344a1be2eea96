import { describe, expect, it } from "vitest";
import { decodeAudioFile, joinBatches, NO_AUDIO_DECODED } from "./decode-file";
import { planarBuffer } from "./samples";
import { aacMp4, videoOnlyMp4 } from "./containers.test-util";

/** An AudioBuffer stand-in for Node: channel arrays and copyToChannel. */
function makeBuffer(o: AudioBufferOptions): AudioBuffer {
  const channels = Array.from({ length: o.numberOfChannels ?? 1 }, () => new Float32Array(o.length));
  return {
    ...planarBuffer(channels, o.sampleRate),
    duration: o.length / o.sampleRate,
    copyToChannel: (src: Float32Array, c: number, at = 0) => channels[c]!.set(src, at),
  } as unknown as AudioBuffer;
}
const batch = (sampleRate: number, ...channels: number[][]) => ({ sampleRate, channels: channels.map((c) => Float32Array.from(c)) });

describe("joinBatches", () => {
  it("takes the first buffer's rate and channels and copies every buffer in order", () => {
    const out = joinBatches([batch(44100, [1, 2], [3, 4]), batch(48000, [5]), batch(44100, [6], [7], [8])], makeBuffer);
    expect([out.sampleRate, out.numberOfChannels, out.length]).toEqual([44100, 2, 4]);
    expect([...out.getChannelData(0)]).toEqual([1, 2, 5, 6]);
    expect([...out.getChannelData(1)]).toEqual([3, 4, 5, 7]);
  });

  it("fails when nothing was decoded", () => {
    expect(() => joinBatches([], makeBuffer)).toThrow(NO_AUDIO_DECODED);
  });
});

describe("decodeAudioFile", () => {
  const webAudio = { length: 7 } as AudioBuffer;
  it.each<[string, () => Promise<Blob>, boolean, string | null]>([
    ["a file without audio: no second try", videoOnlyMp4, true, "This file has no audio track"],
    ["a track the platform cannot decode: no second try", aacMp4, true, NO_AUDIO_DECODED],
    ["bytes the toolkit cannot read, which Web Audio decodes", async () => new Blob([new Uint8Array(64).fill(9)]), true, null],
    ["bytes nothing reads: the first error stands", async () => new Blob([new Uint8Array(64).fill(9)]), false, "unsupported or unrecognizable format"],
  ])("%s", async (_, make, webAudioDecodes, error) => {
    const tried: number[] = [];
    const run = decodeAudioFile(await make(), makeBuffer, async (f) => {
      tried.push(f.size);
      if (!webAudioDecodes) throw new Error("EncodingError: Unable to decode audio data");
      return webAudio;
    });
    if (error) await expect(run).rejects.toThrow(error);
    else await expect(run).resolves.toBe(webAudio);
    expect(tried).toEqual(error && webAudioDecodes ? [] : [64]);
  });
});

describe("decodeAudioFile on WAV", () => {
  it("keeps the channels apart, at the file's rate", async () => {
    const { wavFile } = await import("./containers.test-util");
    const l = Float32Array.from([0.5, -0.25, 0]);
    const r = Float32Array.from([0, 0.75, -1]);
    const q = (x: number) => Math.trunc(x * 32767) / 32768;
    const out = await decodeAudioFile(wavFile([l, r], 8000), makeBuffer);
    expect([out.sampleRate, out.numberOfChannels, out.length]).toEqual([8000, 2, 3]);
    expect([...out.getChannelData(0)]).toEqual([...l].map((x) => Math.fround(q(x))));
    expect([...out.getChannelData(1)]).toEqual([...r].map((x) => Math.fround(q(x))));
  });
});
