// What the audio writers need of a buffer of samples: an AudioBuffer fits,
// and so does `planarBuffer` where Web Audio is missing (workers, tests).
export interface SampleBuffer {
  readonly numberOfChannels: number;
  readonly length: number;
  readonly sampleRate: number;
  getChannelData(channel: number): Float32Array;
}

/** A SampleBuffer over plain channel arrays of equal length. */
export function planarBuffer(channels: Float32Array[], sampleRate: number): SampleBuffer {
  const length = channels[0]?.length ?? 0;
  if (channels.some((c) => c.length !== length)) throw new Error("channels differ in length");
  return {
    numberOfChannels: channels.length,
    length,
    sampleRate,
    getChannelData: (c) => {
      const data = channels[c];
      if (!data) throw new Error(`no channel ${c}`);
      return data;
    },
  };
}

/** Frames [first, first + frames) of every channel, interleaved (the frame's channels side by side). */
export function interleavedChunk(buffer: SampleBuffer, first: number, frames: number): Float32Array<ArrayBuffer> {
  const channels = buffer.numberOfChannels;
  const data = new Float32Array(frames * channels);
  for (let c = 0; c < channels; c++) {
    const plane = buffer.getChannelData(c);
    for (let i = 0, at = c; i < frames; i++, at += channels) data[at] = plane[first + i]!;
  }
  return data;
}
