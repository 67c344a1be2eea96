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

/** Frames [first, first + frames) of every channel, one channel after another. */
export function planarChunk(buffer: SampleBuffer, first: number, frames: number): Float32Array {
  const data = new Float32Array(frames * buffer.numberOfChannels);
  for (let c = 0; c < buffer.numberOfChannels; c++) data.set(buffer.getChannelData(c).subarray(first, first + frames), c * frames);
  return data;
}
