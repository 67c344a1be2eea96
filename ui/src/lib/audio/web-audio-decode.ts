// Decoding a whole file with the page's Web Audio (main thread only): the
// way round where the engine's WebCodecs decoder fails on a track it claims
// to read (WebKitGTK on MP3 and FLAC).
import { readBlob } from "./read-blob";

export const WEB_AUDIO_RATE = 44100;

/** Decodes `file`, or its bytes already read (which the decoder takes over). */
export async function decodeWithWebAudio(file: Blob | ArrayBuffer, rate = WEB_AUDIO_RATE): Promise<AudioBuffer> {
  return new OfflineAudioContext(1, 1, rate).decodeAudioData(file instanceof ArrayBuffer ? file : await readBlob(file));
}

/**
 * Runs `decode`; when it fails with anything but one of `verdicts` (what the
 * file itself is, which no other decoder changes), `fallback` gets a try, and
 * if that fails too the first error stands.
 */
export async function withFallback<T>(decode: () => Promise<T>, fallback: () => Promise<T>, verdicts: (message: string) => boolean): Promise<T> {
  try {
    return await decode();
  } catch (err) {
    if (!(err instanceof Error) || verdicts(err.message)) throw err;
    try {
      return await fallback();
    } catch {
      throw err;
    }
  }
}
