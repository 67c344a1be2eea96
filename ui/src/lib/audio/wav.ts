// 16-bit PCM WAV files: a 44-byte header, then the samples interleaved,
// clipped to ±1 and scaled by 32767 (truncated towards zero).
import type { SampleBuffer } from "./samples";

export const WAV_HEADER = 44;

export function wavBytes(buffer: SampleBuffer): Uint8Array<ArrayBuffer> {
  const c = buffer.numberOfChannels;
  const n = buffer.length;
  const data = 2 * n * c;
  const bytes = new Uint8Array(WAV_HEADER + data);
  const view = new DataView(bytes.buffer);
  const text = (at: number, s: string) => {
    for (let i = 0; i < s.length; i++) bytes[at + i] = s.charCodeAt(i);
  };
  text(0, "RIFF");
  view.setUint32(4, 36 + data, true);
  text(8, "WAVE");
  text(12, "fmt ");
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, c, true);
  view.setUint32(24, buffer.sampleRate, true);
  view.setUint32(28, buffer.sampleRate * 2 * c, true);
  view.setUint16(32, 2 * c, true);
  view.setUint16(34, 16, true);
  text(36, "data");
  view.setUint32(40, data, true);
  const out = new Int16Array(bytes.buffer, WAV_HEADER, n * c);
  // Int16Array stores the value truncated towards zero, and NaN as 0.
  const pcm = (v: number) => (v > 1 ? 1 : v < -1 ? -1 : v) * 32767;
  if (c === 2) {
    // One sequential pass for the common case.
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    for (let i = 0, o = 0; i < n; i++, o += 2) {
      out[o] = pcm(left[i]!);
      out[o + 1] = pcm(right[i]!);
    }
    return bytes;
  }
  for (let ch = 0; ch < c; ch++) {
    const plane = buffer.getChannelData(ch);
    for (let i = 0, o = ch; i < n; i++, o += c) out[o] = pcm(plane[i]!);
  }
  return bytes;
}

export function encodeWav(buffer: SampleBuffer): Blob {
  return new Blob([wavBytes(buffer)], { type: "audio/wav" });
}
