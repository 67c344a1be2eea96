import { describe, expect, it } from "vitest";
import {
  ALL_FORMATS, AudioSampleSink, BlobSource, BufferTarget, EncodedAudioPacketSource, EncodedPacket, Input, MovOutputFormat, Output,
} from "mediabunny";
import { decodeMono } from "./decode-mono";
import { MANY_CHANNELS } from "./decoded";
import { pcmFormat, pcmValues } from "./pcm";

/** A MOV file of one PCM track: `packets` packets of `frames` frames of pseudo-random bytes. */
async function pcmMov(codec: string, bytes: number, channels: number, rate: number, packets: number, frames: number): Promise<Blob> {
  const output = new Output({ format: new MovOutputFormat(), target: new BufferTarget() });
  const audio = new EncodedAudioPacketSource(codec as "pcm-s16");
  output.addAudioTrack(audio);
  await output.start();
  let seed = 12345;
  for (let p = 0; p < packets; p++) {
    const data = new Uint8Array(frames * channels * bytes);
    for (let i = 0; i < data.length; i++) data[i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
    if (codec.startsWith("pcm-f")) {
      // Floats from random bytes may be NaN or huge: write values in ±1 instead.
      const view = new DataView(data.buffer);
      const little = !codec.endsWith("be");
      for (let i = 0; i < frames * channels; i++) {
        const v = ((seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 31) - 1;
        if (bytes === 4) view.setFloat32(4 * i, v, little);
        else view.setFloat64(8 * i, v, little);
      }
    }
    const meta = p ? undefined : { decoderConfig: { codec, sampleRate: rate, numberOfChannels: channels } };
    await audio.add(new EncodedPacket(data, "key", (p * frames) / rate, frames / rate), meta);
  }
  await output.finalize();
  return new Blob([output.target.buffer!]);
}

/**
 * The toolkit's own decode of `file` to the mean of its first two channels,
 * read plane by plane (the page refuses that copy for surround sound, which
 * WebKitGTK cannot make; the toolkit's own samples here can).
 */
async function toolkitMono(file: Blob): Promise<Float32Array> {
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  const track = (await input.getPrimaryAudioTrack())!;
  const out: number[] = [];
  for await (const sample of new AudioSampleSink(track).samples()) {
    const n = sample.numberOfFrames;
    const planes = [0, 1].slice(0, Math.min(2, sample.numberOfChannels)).map((planeIndex) => {
      const plane = new Float32Array(n);
      sample.copyTo(plane, { planeIndex, format: "f32-planar" });
      return plane;
    });
    for (let i = 0; i < n; i++) out.push(planes.reduce((sum, p) => sum + p[i]! / planes.length, 0));
    sample.close();
  }
  input.dispose();
  return Float32Array.from(out);
}

describe("PCM tracks read from their packets", () => {
  it.each([
    ["pcm-u8", 1, 2], ["pcm-s8", 1, 1], ["pcm-s16", 2, 2], ["pcm-s16be", 2, 2], ["pcm-s24", 3, 2], ["pcm-s24be", 3, 1],
    ["pcm-s32", 4, 2], ["pcm-s32be", 4, 2], ["pcm-f32", 4, 2], ["pcm-f32be", 4, 6], ["pcm-f64", 8, 2], ["pcm-f64be", 8, 1],
  ] as const)("%s: the same mono samples as through the toolkit's decoder", async (codec, bytes, channels) => {
    const file = await pcmMov(codec, bytes, channels, 8000, 3, 500);
    const direct = await decodeMono(file);
    expect(pcmFormat(codec)).not.toBeNull();
    expect(direct.samples.length).toBe(1500);
    expect(direct.samples.some((v) => v !== 0)).toBe(true);
    if (channels > 2) {
      // Surround goes around the decoder's copy; compare with the toolkit's planes.
      await expect(decodeMono(file, false)).rejects.toThrow(MANY_CHANNELS);
      const reference = await toolkitMono(file);
      direct.samples.forEach((v, i) => expect(v).toBeCloseTo(reference[i]!, 6));
      return;
    }
    const decoded = await decodeMono(file, false);
    expect([direct.rate, direct.duration]).toEqual([decoded.rate, decoded.duration]);
    expect(direct.samples).toEqual(decoded.samples);
  });

  it("reads 16-bit values at an odd byte offset, and 24-bit values with their sign", () => {
    const bytes = new Uint8Array([9, 0x00, 0x80, 0xff, 0x7f, 0x01, 0x00]);
    const out = new Float32Array(3);
    pcmValues(bytes.subarray(1), pcmFormat("pcm-s16")!, 3, out);
    expect([...out]).toEqual([-1, 32767 / 32768, 1 / 32768]);
    const s24 = new Uint8Array([0x00, 0x00, 0x80, 0xff, 0xff, 0x7f]);
    pcmValues(s24, pcmFormat("pcm-s24")!, 2, out);
    expect([...out.subarray(0, 2)]).toEqual([-1, Math.fround(8388607 / 8388608)]);
  });

  it("leaves companded and compressed codecs to the decoder", () => {
    expect([pcmFormat("ulaw"), pcmFormat("alaw"), pcmFormat("aac"), pcmFormat(null)]).toEqual([null, null, null, null]);
  });
});
