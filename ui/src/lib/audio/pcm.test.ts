import { describe, expect, it } from "vitest";
import {
  ALL_FORMATS, AudioSampleSink, BlobSource, BufferTarget, EncodedAudioPacketSource, EncodedPacket, Input, MovOutputFormat, Output,
} from "mediabunny";
import { decodeMono, waveInPlace } from "./decode-mono";
import { MANY_CHANNELS, withAudioTrack } from "./decoded";
import { pcmFormat, pcmValues, waveData } from "./pcm";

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

interface WaveShape {
  tag: number; // 1 integer PCM, 3 float, 0xfffe extensible (integer PCM inside)
  bits: number;
  channels: number;
  frames: number;
  /** Bytes of an extra chunk before the data (odd sizes get a pad byte). */
  extra?: number;
  /** The data chunk's declared size, when not its true one (0 with a RIFF size of 0: an unfinished file). */
  declared?: number;
  /** Bytes cut off the end of the file. */
  cut?: number;
}

/** A WAVE file of pseudo-random samples (floats in ±1) shaped as told. */
function waveBytes(shape: WaveShape): Uint8Array<ArrayBuffer> {
  const { tag, bits, channels, frames, extra = 0, cut = 0 } = shape;
  const bytes = bits / 8;
  const dataSize = frames * channels * bytes;
  const fmtSize = tag === 0xfffe ? 40 : 16;
  const extraChunk = extra ? 8 + extra + (extra & 1) : 0;
  const length = 12 + 8 + fmtSize + extraChunk + 8 + dataSize;
  const out = new Uint8Array(length);
  const view = new DataView(out.buffer);
  const ascii = (at: number, text: string) => [...text].forEach((c, i) => (out[at + i] = c.charCodeAt(0)));
  const unfinished = shape.declared === 0;
  ascii(0, "RIFF");
  view.setUint32(4, unfinished ? 0 : length - 8, true);
  ascii(8, "WAVE");
  ascii(12, "fmt ");
  view.setUint32(16, fmtSize, true);
  view.setUint16(20, tag, true);
  view.setUint16(22, channels, true);
  view.setUint32(24, 8000, true);
  view.setUint32(28, 8000 * channels * bytes, true);
  view.setUint16(32, channels * bytes, true);
  view.setUint16(34, bits, true);
  if (tag === 0xfffe) {
    view.setUint16(36, 22, true);
    view.setUint16(38, bits, true);
    view.setUint16(44, 1, true); // the sub-format GUID begins with the PCM tag
  }
  let at = 20 + fmtSize;
  if (extra) {
    ascii(at, "LIST");
    view.setUint32(at + 4, extra, true);
    at += extraChunk;
  }
  ascii(at, "data");
  view.setUint32(at + 4, shape.declared ?? dataSize, true);
  at += 8;
  let seed = 777;
  const next = () => (seed = (seed * 1103515245 + 12345) >>> 0);
  for (let i = 0; i < frames * channels; i++, at += bytes) {
    if (tag === 3) {
      const v = next() / 2 ** 31 - 1;
      if (bits === 32) view.setFloat32(at, v, true);
      else view.setFloat64(at, v, true);
    } else {
      for (let b = 0; b < bytes; b++) out[at + b] = next() >>> 24;
    }
  }
  return out.subarray(0, length - cut);
}

describe("a WAVE file in memory, read in place", () => {
  it.each<[string, WaveShape]>([
    ["16-bit stereo", { tag: 1, bits: 16, channels: 2, frames: 5000 }],
    ["16-bit mono", { tag: 1, bits: 16, channels: 1, frames: 5000 }],
    ["16-bit, four channels (the first two mixed)", { tag: 1, bits: 16, channels: 4, frames: 2500 }],
    ["8-bit mono after an odd-sized chunk", { tag: 1, bits: 8, channels: 1, frames: 3000, extra: 7 }],
    ["24-bit stereo, cut short in a frame", { tag: 1, bits: 24, channels: 2, frames: 4100, cut: 5 }],
    ["32-bit integers, extensible", { tag: 0xfffe, bits: 32, channels: 2, frames: 2500 }],
    ["32-bit floats, three channels", { tag: 3, bits: 32, channels: 3, frames: 2100 }],
    ["64-bit floats mono, data declared longer than the file", { tag: 3, bits: 64, channels: 1, frames: 2049, declared: 1e6 }],
    ["an unfinished file (sizes 0)", { tag: 1, bits: 16, channels: 2, frames: 3000, declared: 0 }],
  ])("%s: the same samples and duration as through its packets", async (_, shape) => {
    const file = waveBytes(shape);
    const inPlace = await withAudioTrack(file.slice().buffer, (track) => waveInPlace(track, file.slice().buffer));
    expect(inPlace).not.toBeNull();
    const [whole, packets] = await Promise.all([decodeMono(file.slice().buffer), decodeMono(new Blob([file]))]);
    expect(packets.samples.length).toBeGreaterThan(2000);
    expect(inPlace).toEqual(packets.samples);
    expect([whole.samples, whole.rate, whole.duration]).toEqual([packets.samples, packets.rate, packets.duration]);
  });

  it.each([
    ["an RF64 file", () => {
      const f = waveBytes({ tag: 1, bits: 16, channels: 1, frames: 10 });
      f.set([0x52, 0x46, 0x36, 0x34]);
      return f;
    }],
    ["no WAVE file", () => new Uint8Array(64).fill(3)],
    ["a WAVE file without data", () => waveBytes({ tag: 1, bits: 16, channels: 1, frames: 10 }).subarray(0, 36)],
  ])("%s: no place to read in", (_, make) => {
    expect(waveData(make(), 2)).toBeNull();
  });
});
