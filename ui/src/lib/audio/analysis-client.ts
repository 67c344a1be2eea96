// `analyseAudio`: analyses one song file in a fresh module worker, which
// ends with its one answer. Nothing is cached; analyses may run side by side.
// The page reads the file and hands the worker its bytes: read from the
// worker, a stored song's reads waited while the page drew the editor (a
// 5-minute WAV's first opening took about 0.6 s longer).
//
// When the worker's decoder fails on a track it claimed to read (WebKitGTK's
// WebCodecs fails on MP3 and FLAC with "Decode error"), the page decodes the
// file with Web Audio instead and a second worker analyses those samples; if
// that fails too, the worker's own error stands. The worker hands back the
// bytes, so the file is read once. Where that failure is known beforehand
// (`webAudioFirst`), Web Audio goes first, and the worker decodes only if
// Web Audio cannot.
import type { AudioAnalysis } from "./analysis-types";
import type { AnalysisReply } from "./analysis-run";
import type { MonoSong } from "./decode-mono";
import { isVerdict } from "./no-audio";
import { bytesOrFile } from "./decoded";
import { decodeWithWebAudio, webAudioFirst, withFallback } from "./web-audio-decode";

/** What `analyseAudio` needs of a worker (a real `Worker`, or a stand-in in tests). */
export interface AnalysisWorker {
  onmessage: ((event: MessageEvent<AnalysisReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(input: Blob | ArrayBuffer | MonoSong, transfer?: Transferable[]): void;
  terminate(): void;
}

/** Runs one worker on `input`; `handedBack` receives the bytes a failed worker read. */
function runWorker(input: Blob | ArrayBuffer | MonoSong, start: () => AnalysisWorker, handedBack?: (bytes: ArrayBuffer) => void): Promise<AudioAnalysis> {
  return new Promise((resolve, reject) => {
    const worker = start();
    worker.onmessage = (event) => {
      worker.terminate();
      const reply = event.data;
      if (reply.ok) return resolve(reply.analysis);
      if (reply.bytes) handedBack?.(reply.bytes);
      reject(new Error(reply.error));
    };
    worker.onerror = (event) => {
      worker.terminate();
      event.preventDefault?.();
      reject(new Error(event.message || "The analysis worker failed"));
    };
    if (input instanceof Blob) worker.postMessage(input);
    else if (input instanceof ArrayBuffer) worker.postMessage(input, [input]);
    else worker.postMessage(input, [input.samples.buffer]);
  });
}

export function analyseWith(
  file: Blob, start: () => AnalysisWorker, fallback: (file: Blob | ArrayBuffer) => Promise<MonoSong> = monoWithWebAudio,
  read: (file: Blob) => Promise<Blob | ArrayBuffer> = bytesOrFile, first: (bytes: ArrayBuffer) => boolean = webAudioFirst,
): Promise<AudioAnalysis> {
  let bytes: ArrayBuffer | undefined;
  let webAudioFailed = false;
  return withFallback(
    async () => {
      const input = await read(file);
      if (input instanceof ArrayBuffer && first(input)) {
        // Web Audio takes over the bytes it decodes: it gets a copy, the worker keeps them for its own try.
        const decoded = await fallback(input.slice(0)).catch(() => null);
        if (decoded) return runWorker(decoded, start);
        webAudioFailed = true;
      }
      return runWorker(input, start, (b) => (bytes = b));
    },
    async () => {
      if (webAudioFailed) throw new Error("Web Audio could not decode it either");
      return runWorker(await fallback(bytes ?? file), start);
    },
    isVerdict,
  );
}

/** The file (or its bytes) decoded by the page's Web Audio, as the mean of its first two channels. */
export async function monoWithWebAudio(file: Blob | ArrayBuffer): Promise<MonoSong> {
  const buffer = await decodeWithWebAudio(file);
  const c = Math.min(2, buffer.numberOfChannels);
  const samples = new Float32Array(buffer.length);
  for (let ch = 0; ch < c; ch++) {
    const plane = buffer.getChannelData(ch);
    for (let i = 0; i < samples.length; i++) samples[i] = samples[i]! + plane[i]! / c;
  }
  return { samples, rate: buffer.sampleRate, duration: buffer.length / buffer.sampleRate };
}

export function analyseAudio(file: Blob): Promise<AudioAnalysis> {
  return analyseWith(
    file,
    () => new Worker(new URL("./analysis.worker.ts", import.meta.url), { type: "module" }) as unknown as AnalysisWorker,
  );
}
