// Small container files for tests, written with the media toolkit from
// ready-made packets (no encoder needed).
import {
  BufferTarget, EncodedAudioPacketSource, EncodedPacket, EncodedVideoPacketSource, Mp4OutputFormat, Output,
} from "mediabunny";
import { encodeWav } from "./wav";
import { planarBuffer } from "./samples";

export const wavFile = (channels: Float32Array[], rate: number): Blob => encodeWav(planarBuffer(channels, rate));

/** An MP4 holding only a video track of two (meaningless) packets. */
export async function videoOnlyMp4(): Promise<Blob> {
  const output = new Output({ format: new Mp4OutputFormat(), target: new BufferTarget() });
  const video = new EncodedVideoPacketSource("vp9");
  output.addVideoTrack(video);
  await output.start();
  const meta = { decoderConfig: { codec: "vp09.00.10.08", codedWidth: 16, codedHeight: 16 } };
  await video.add(new EncodedPacket(new Uint8Array(32), "key", 0, 0.04), meta);
  await video.add(new EncodedPacket(new Uint8Array(32), "delta", 0.04, 0.04));
  await output.finalize();
  return new Blob([output.target.buffer!], { type: "video/mp4" });
}

/** An MP4 holding an AAC track (packets of silence-shaped bytes). */
export async function aacMp4(): Promise<Blob> {
  const output = new Output({ format: new Mp4OutputFormat(), target: new BufferTarget() });
  const audio = new EncodedAudioPacketSource("aac");
  output.addAudioTrack(audio);
  await output.start();
  const meta = {
    decoderConfig: { codec: "mp4a.40.2", sampleRate: 44100, numberOfChannels: 2, description: new Uint8Array([0x12, 0x10]) },
  };
  for (let i = 0; i < 4; i++) {
    await audio.add(new EncodedPacket(new Uint8Array([0x21, 0x10, 0x04, 0x60, 0x8c, 0x1c]), "key", (i * 1024) / 44100, 1024 / 44100), i ? undefined : meta);
  }
  await output.finalize();
  return new Blob([output.target.buffer!], { type: "audio/mp4" });
}

/** An MP4 holding a video track and an AAC track (meaningless packets). */
export async function videoWithAudioMp4(): Promise<Blob> {
  const output = new Output({ format: new Mp4OutputFormat(), target: new BufferTarget() });
  const video = new EncodedVideoPacketSource("vp9");
  const audio = new EncodedAudioPacketSource("aac");
  output.addVideoTrack(video);
  output.addAudioTrack(audio);
  await output.start();
  await video.add(new EncodedPacket(new Uint8Array(32), "key", 0, 0.04), {
    decoderConfig: { codec: "vp09.00.10.08", codedWidth: 16, codedHeight: 16 },
  });
  await audio.add(new EncodedPacket(new Uint8Array([0x21, 0x10, 0x04, 0x60, 0x8c, 0x1c]), "key", 0, 1024 / 44100), {
    decoderConfig: { codec: "mp4a.40.2", sampleRate: 44100, numberOfChannels: 2, description: new Uint8Array([0x12, 0x10]) },
  });
  await output.finalize();
  return new Blob([output.target.buffer!], { type: "video/mp4" });
}
