import { describe, expect, it } from "vitest";
import { decodeAudioFile, joinBuffers, NO_AUDIO_DECODED } from "./decode-file";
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
const buf = (rate: number, ...channels: number[][]) => {
  const b = makeBuffer({ length: channels[0]!.length, numberOfChannels: channels.length, sampleRate: rate });
  channels.forEach((c, i) => b.copyToChannel(Float32Array.from(c), i));
  return b;
};

describe("joinBuffers", () => {
  it("takes the first buffer's rate and channels and copies every buffer in order", () => {
    const out = joinBuffers([buf(44100, [1, 2], [3, 4]), buf(48000, [5]), buf(44100, [6], [7], [8])], makeBuffer);
    expect([out.sampleRate, out.numberOfChannels, out.length]).toEqual([44100, 2, 4]);
    expect([...out.getChannelData(0)]).toEqual([1, 2, 5, 6]);
    expect([...out.getChannelData(1)]).toEqual([3, 4, 5, 7]);
  });

  it("fails when nothing was decoded", () => {
    expect(() => joinBuffers([], makeBuffer)).toThrow(NO_AUDIO_DECODED);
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
