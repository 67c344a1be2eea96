// `encodeM4a`: AAC at the media toolkit's "high" quality (192 kbit/s) in an
// MP4 with its index first, through the platform's own AAC encoder. Where
// the platform has none, it fails with `NO_AAC_ENCODER`.
import { AudioSample, AudioSampleSource, BufferTarget, canEncodeAudio, Mp4OutputFormat, Output, QUALITY_HIGH } from "mediabunny";
import { planarChunk, type SampleBuffer } from "./samples";

export const NO_AAC_ENCODER = "This system has no AAC encoder for M4A files; export the audio as WAV instead";
const CHUNK_SECONDS = 10;

export async function encodeM4a(buffer: SampleBuffer, onProgress?: (fraction: number) => void): Promise<Blob> {
  const { numberOfChannels, sampleRate, length } = buffer;
  const config = { numberOfChannels, sampleRate, quality: QUALITY_HIGH };
  if (!(await canEncodeAudio("aac", config))) throw new Error(NO_AAC_ENCODER);
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: "in-memory" }), target: new BufferTarget() });
  const source = new AudioSampleSource({ codec: "aac", quality: QUALITY_HIGH });
  output.addAudioTrack(source);
  try {
    await output.start();
    const chunk = sampleRate * CHUNK_SECONDS;
    for (let first = 0; first < length; first += chunk) {
      const frames = Math.min(chunk, length - first);
      const data = planarChunk(buffer, first, frames);
      const sample = new AudioSample({ data, format: "f32-planar", numberOfChannels, sampleRate, timestamp: first / sampleRate });
      try {
        await source.add(sample);
      } finally {
        sample.close();
      }
      onProgress?.(first / length);
    }
    source.close();
    await output.finalize();
  } catch (err) {
    if (output.state !== "finalized") await output.cancel().catch(() => {});
    throw err;
  }
  return new Blob([output.target.buffer!], { type: "audio/mp4" });
}
