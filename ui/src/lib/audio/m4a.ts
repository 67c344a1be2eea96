// `encodeM4a`: AAC at 192 kbit/s in an MP4 with its index first, encoded by
// the platform's own AAC encoder and written by the media toolkit. Where the
// platform has none, it fails with `NO_AAC_ENCODER`.
import { BufferTarget, EncodedAudioPacketSource, Mp4OutputFormat, Output } from "mediabunny";
import { encodeSamples, encoderConfig, platformEncodes } from "./platform-encoder";
import type { SampleBuffer } from "./samples";

export const NO_AAC_ENCODER = "This system has no AAC encoder for M4A files; export the audio as WAV instead";
export const AAC_BITRATE = 192_000;

export async function encodeM4a(buffer: SampleBuffer, onProgress?: (fraction: number) => void): Promise<Blob> {
  const config = encoderConfig("aac", buffer.numberOfChannels, buffer.sampleRate, AAC_BITRATE);
  if (!(await platformEncodes(config))) throw new Error(NO_AAC_ENCODER);
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: "in-memory" }), target: new BufferTarget() });
  const track = new EncodedAudioPacketSource("aac");
  output.addAudioTrack(track);
  try {
    await output.start();
    await encodeSamples(buffer, config, track, { onProgress });
    await output.finalize();
  } catch (err) {
    if (output.state !== "finalized") await output.cancel().catch(() => {});
    throw err;
  }
  return new Blob([output.target.buffer!], { type: "audio/mp4" });
}
