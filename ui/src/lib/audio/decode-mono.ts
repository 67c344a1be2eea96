// Decodes a song file's primary audio track to one mono buffer through the
// media toolkit (usable in a worker: no Web Audio needed). Mono is the mean
// of the first two channels.
import { ALL_FORMATS, AudioSampleSink, BlobSource, Input } from "mediabunny";

export const NO_AUDIO_TRACK = "This file has no audio track";
export const cannotDecode = (codec: string | null) => `Cannot decode ${codec ?? "unknown"} audio`;

export interface MonoSong {
  samples: Float32Array;
  rate: number;
  /** The container's duration when it reports one, else samples / rate. */
  duration: number;
}

export async function decodeMono(file: Blob): Promise<MonoSong> {
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  try {
    const track = await input.getPrimaryAudioTrack();
    if (!track) throw new Error(NO_AUDIO_TRACK);
    if (!(await track.canDecode())) throw new Error(cannotDecode(track.codec));
    const reported = await input.getDurationFromMetadata();
    let rate = track.sampleRate;
    const batches: Float32Array[] = [];
    let total = 0;
    const plane = { data: new Float32Array(0) };
    for await (const sample of new AudioSampleSink(track).samples()) {
      try {
        const n = sample.numberOfFrames;
        const c = Math.min(2, sample.numberOfChannels);
        const mono = new Float32Array(n);
        if (plane.data.length < n) plane.data = new Float32Array(n);
        for (let ch = 0; ch < c; ch++) {
          sample.copyTo(plane.data, { planeIndex: ch, format: "f32-planar", frameCount: n });
          const data = plane.data;
          for (let i = 0; i < n; i++) mono[i] = mono[i]! + data[i]! / c;
        }
        rate = sample.sampleRate;
        batches.push(mono);
        total += n;
      } finally {
        sample.close();
      }
    }
    const samples = new Float32Array(total);
    let at = 0;
    for (const b of batches) {
      samples.set(b, at);
      at += b.length;
    }
    const duration = reported != null && Number.isFinite(reported) && reported > 0 ? reported : total / rate;
    return { samples, rate, duration };
  } finally {
    input.dispose();
  }
}
