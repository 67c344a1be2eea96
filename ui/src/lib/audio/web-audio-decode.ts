// Decoding a whole file with the page's Web Audio (main thread only): the
// way round where the engine's WebCodecs decoder fails on a track it claims
// to read (WebKitGTK on MP3 and FLAC).
import { isWebKitEngine, pageUserAgent } from "../engine";
import { readBlob } from "./read-blob";

export const WEB_AUDIO_RATE = 44100;

/** Decodes `file`, or its bytes already read (which the decoder takes over). */
export async function decodeWithWebAudio(file: Blob | ArrayBuffer, rate = WEB_AUDIO_RATE): Promise<AudioBuffer> {
  return new OfflineAudioContext(1, 1, rate).decodeAudioData(file instanceof ArrayBuffer ? file : await readBlob(file));
}

const MP3_FRAME = (b0: number, b1: number) => b0 === 0xff && (b1 & 0xe0) === 0xe0 && (b1 & 0x06) === 0x02;
const startsWith = (head: Uint8Array, text: string) => [...text].every((c, i) => head[i] === c.charCodeAt(0));

/**
 * Whether a song's bytes go to Web Audio first: an MP3 (an ID3 tag or a
 * layer III frame first) or a FLAC file on WebKit, whose WebCodecs decoder
 * claims those and then fails on them ("Decode error"), after close to a
 * second in a fresh worker.
 */
export function webAudioFirst(bytes: ArrayBuffer, userAgent: string = pageUserAgent()): boolean {
  if (!isWebKitEngine(userAgent)) return false;
  const head = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
  return startsWith(head, "ID3") || startsWith(head, "fLaC") || (head.length >= 2 && MP3_FRAME(head[0]!, head[1]!));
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
