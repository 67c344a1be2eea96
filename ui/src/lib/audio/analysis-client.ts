// `analyseAudio`: analyses one song file in a fresh module worker, which
// ends with its one answer. Nothing is cached; analyses may run side by side.
import type { AudioAnalysis } from "./analysis-types";
import type { AnalysisReply } from "./analysis-run";

/** What `analyseAudio` needs of a worker (a real `Worker`, or a stand-in in tests). */
export interface AnalysisWorker {
  onmessage: ((event: MessageEvent<AnalysisReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(file: Blob): void;
  terminate(): void;
}

export function analyseWith(file: Blob, start: () => AnalysisWorker): Promise<AudioAnalysis> {
  return new Promise((resolve, reject) => {
    const worker = start();
    worker.onmessage = (event) => {
      worker.terminate();
      const reply = event.data;
      if (reply.ok) resolve(reply.analysis);
      else reject(new Error(reply.error));
    };
    worker.onerror = (event) => {
      worker.terminate();
      event.preventDefault?.();
      reject(new Error(event.message || "The analysis worker failed"));
    };
    worker.postMessage(file);
  });
}

export function analyseAudio(file: Blob): Promise<AudioAnalysis> {
  return analyseWith(
    file,
    () => new Worker(new URL("./analysis.worker.ts", import.meta.url), { type: "module" }) as unknown as AnalysisWorker,
  );
}
