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
  it.each([
    ["a file without audio", videoOnlyMp4, "This file has no audio track"],
    ["a track the platform cannot decode", aacMp4, NO_AUDIO_DECODED],
  ])("fails on %s", async (_, make, message) => {
    await expect(decodeAudioFile(await make())).rejects.toThrow(message);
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
