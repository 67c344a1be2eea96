// `encodeM4a`: AAC at 192 kbit/s in an MP4 with its index first, encoded by
// the platform's own AAC encoder and written by the media toolkit. Where the
// platform has none, it fails with `NO_AAC_ENCODER`.
//
// The encoder is driven here rather than through the toolkit's encoding
// source: that one first probes the encoder by decoding its output into a
// planar copy, which WebKitGTK's AudioData.copyTo turns into heap corruption
// (the web process dies with "free(): invalid pointer"). Samples go in
// interleaved for the same reason.
import { BufferTarget, EncodedAudioPacketSource, EncodedPacket, Mp4OutputFormat, Output } from "mediabunny";
import type { SampleBuffer } from "./samples";

export const NO_AAC_ENCODER = "This system has no AAC encoder for M4A files; export the audio as WAV instead";
export const AAC_BITRATE = 192_000;
const CHUNK_SECONDS = 10;

async function aacConfig(numberOfChannels: number, sampleRate: number): Promise<AudioEncoderConfig> {
  const config: AudioEncoderConfig = { codec: "mp4a.40.2", numberOfChannels, sampleRate, bitrate: AAC_BITRATE };
  const supported = typeof AudioEncoder !== "undefined" && (await AudioEncoder.isConfigSupported(config).catch(() => null))?.supported;
  if (!supported) throw new Error(NO_AAC_ENCODER);
  return config;
}

/** Frames [first, first + frames) of `buffer`, interleaved. */
function interleave(buffer: SampleBuffer, first: number, frames: number): Float32Array<ArrayBuffer> {
  const channels = buffer.numberOfChannels;
  const data = new Float32Array(frames * channels);
  for (let c = 0; c < channels; c++) {
    const plane = buffer.getChannelData(c);
    for (let i = 0, at = c; i < frames; i++, at += channels) data[at] = plane[first + i]!;
  }
  return data;
}

export async function encodeM4a(buffer: SampleBuffer, onProgress?: (fraction: number) => void): Promise<Blob> {
  const { numberOfChannels, sampleRate, length } = buffer;
  const config = await aacConfig(numberOfChannels, sampleRate);
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: "in-memory" }), target: new BufferTarget() });
  const track = new EncodedAudioPacketSource("aac");
  output.addAudioTrack(track);
  let failure: unknown = null;
  let written = Promise.resolve();
  const encoder = new AudioEncoder({
    output: (chunk, meta) => {
      const packet = EncodedPacket.fromEncodedChunk(chunk);
      written = written.then(() => track.add(packet, meta)).catch((err: unknown) => {
        failure ??= err;
      });
    },
    error: (err) => {
      failure ??= err;
    },
  });
  try {
    await output.start();
    encoder.configure(config);
    const chunk = sampleRate * CHUNK_SECONDS;
    for (let first = 0; first < length && !failure; first += chunk) {
      const frames = Math.min(chunk, length - first);
      const data = interleave(buffer, first, frames);
      const audio = new AudioData({ format: "f32", sampleRate, numberOfFrames: frames, numberOfChannels, timestamp: Math.round((first / sampleRate) * 1e6), data });
      encoder.encode(audio);
      audio.close();
      await written;
      onProgress?.(first / length);
    }
    await encoder.flush();
    await written;
    if (failure) throw failure;
    track.close();
    await output.finalize();
  } catch (err) {
    if (output.state !== "finalized") await output.cancel().catch(() => {});
    throw err;
  } finally {
    if (encoder.state !== "closed") encoder.close();
  }
  return new Blob([output.target.buffer!], { type: "audio/mp4" });
}
