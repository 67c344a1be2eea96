// What a chosen song or video is: its kind and length, read with the media
// toolkit (loaded on first use). Attaching files one after another keeps the
// one attached last, however the probes finish.
import { NO_AUDIO_TRACK } from "../audio/no-audio";

export interface ProbedMedia {
  file: File;
  mode: "audio" | "video";
  duration: number;
}

export const ACCEPTED_FILES = "audio/*,video/*,.mp3,.m4a,.wav,.flac,.ogg,.mp4,.mov,.webm,.mkv";

export async function probeMedia(file: File): Promise<ProbedMedia> {
  const { ALL_FORMATS, BufferSource, Input } = await import("mediabunny");
  const input = new Input({ source: new BufferSource(await file.arrayBuffer()), formats: ALL_FORMATS });
  try {
    const [audio, video, duration] = await Promise.all([
      input.getPrimaryAudioTrack(),
      input.getPrimaryVideoTrack(),
      input.computeDuration(),
    ]);
    if (!audio) throw new Error(NO_AUDIO_TRACK);
    return { file, mode: video ? "video" : "audio", duration };
  } finally {
    input.dispose();
  }
}

/**
 * Runs probes for attached files and answers only the latest: a probe that
 * finishes after a newer file was attached resolves to "stale".
 */
export function latestProbe(probe: (file: File) => Promise<ProbedMedia>) {
  let turn = 0;
  return async (file: File): Promise<ProbedMedia | "stale"> => {
    const mine = ++turn;
    try {
      const result = await probe(file);
      return mine === turn ? result : "stale";
    } catch (err) {
      if (mine !== turn) return "stale";
      throw err;
    }
  };
}
