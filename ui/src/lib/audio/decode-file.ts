// `decodeAudioFile`: a song file's primary audio track as one AudioBuffer
// (main thread: it needs Web Audio's AudioBuffer).
import { ALL_FORMATS, AudioBufferSink, BlobSource, Input } from "mediabunny";
import { NO_AUDIO_TRACK } from "./decode-mono";

export const NO_AUDIO_DECODED = "No audio could be decoded";

type MakeBuffer = (options: AudioBufferOptions) => AudioBuffer;

/** Joins decoded buffers: the first one's rate and channels, every buffer in order. */
export function joinBuffers(buffers: readonly AudioBuffer[], make: MakeBuffer = (o) => new AudioBuffer(o)): AudioBuffer {
  const first = buffers[0];
  if (!first) throw new Error(NO_AUDIO_DECODED);
  const length = buffers.reduce((sum, b) => sum + b.length, 0);
  const out = make({ length, numberOfChannels: first.numberOfChannels, sampleRate: first.sampleRate });
  let at = 0;
  for (const b of buffers) {
    for (let c = 0; c < out.numberOfChannels; c++) {
      out.copyToChannel(b.getChannelData(Math.min(c, b.numberOfChannels - 1)), c, at);
    }
    at += b.length;
  }
  return out;
}

export async function decodeAudioFile(file: Blob): Promise<AudioBuffer> {
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  try {
    const track = await input.getPrimaryAudioTrack();
    if (!track) throw new Error(NO_AUDIO_TRACK);
    if (!(await track.canDecode())) throw new Error(NO_AUDIO_DECODED);
    const buffers: AudioBuffer[] = [];
    for await (const { buffer } of new AudioBufferSink(track).buffers()) buffers.push(buffer);
    return joinBuffers(buffers);
  } finally {
    input.dispose();
  }
}
