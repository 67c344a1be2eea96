// `resample`: a buffer of samples at another rate, through Web Audio's
// offline rendering (main thread only: workers have no OfflineAudioContext).
import type { SampleBuffer } from "./samples";

export async function resample(buffer: SampleBuffer, sampleRate: number): Promise<SampleBuffer> {
  if (buffer.sampleRate === sampleRate) return buffer;
  const channels = buffer.numberOfChannels;
  const source = new AudioBuffer({ numberOfChannels: channels, length: buffer.length, sampleRate: buffer.sampleRate });
  for (let c = 0; c < channels; c++) source.copyToChannel(buffer.getChannelData(c) as Float32Array<ArrayBuffer>, c);
  const length = Math.round((buffer.length * sampleRate) / buffer.sampleRate);
  const ctx = new OfflineAudioContext(channels, Math.max(1, length), sampleRate);
  const node = ctx.createBufferSource();
  node.buffer = source;
  node.connect(ctx.destination);
  node.start();
  return ctx.startRendering();
}
