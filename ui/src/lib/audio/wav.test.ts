import { describe, expect, it } from "vitest";
import { encodeWav, wavBytes } from "./wav";
import { planarBuffer } from "./samples";

const header = (bytes: Uint8Array) => {
  const v = new DataView(bytes.buffer);
  const text = (at: number) => String.fromCharCode(...bytes.subarray(at, at + 4));
  return {
    riff: text(0), size: v.getUint32(4, true), wave: text(8), fmt: text(12), fmtSize: v.getUint32(16, true),
    format: v.getUint16(20, true), channels: v.getUint16(22, true), rate: v.getUint32(24, true),
    byteRate: v.getUint32(28, true), align: v.getUint16(32, true), bits: v.getUint16(34, true),
    data: text(36), dataSize: v.getUint32(40, true),
  };
};

describe("encodeWav", () => {
  it.each([
    // channels, rate, frames, file size
    [2, 44100, 44100, 176444],
    [1, 16000, 3, 50],
    [6, 48000, 10, 164],
    [2, 8000, 0, 44],
  ])("%i channels at %i Hz, %i frames: %i bytes with a PCM header", async (channels, rate, frames, size) => {
    const buffer = planarBuffer(Array.from({ length: channels }, () => new Float32Array(frames)), rate);
    const blob = encodeWav(buffer);
    expect([blob.type, blob.size]).toEqual(["audio/wav", size]);
    expect(header(new Uint8Array(await blob.arrayBuffer()))).toEqual({
      riff: "RIFF", size: size - 8, wave: "WAVE", fmt: "fmt ", fmtSize: 16, format: 1, channels, rate,
      byteRate: rate * 2 * channels, align: 2 * channels, bits: 16, data: "data", dataSize: size - 44,
    });
  });

  it("interleaves frames, clips to ±1 and truncates ×32767 towards zero", () => {
    const left = Float32Array.from([0, 1, -1, 2, -3, 0.5, -0.5, 1e-5, Number.NaN]);
    const right = Float32Array.from([0.25, -0.25, 0.99999, -0.99999, 0, 0, 0, 0, 0]);
    const bytes = wavBytes(planarBuffer([left, right], 8000));
    const pcm = new Int16Array(bytes.buffer.slice(44));
    expect([...pcm]).toEqual([
      0, 8191, 32767, -8191, -32767, 32766, 32767, -32766, -32767, 0, 16383, 0, -16383, 0, 0, 0, 0, 0,
    ]);
  });
});
