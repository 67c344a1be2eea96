// The analysis worker: receives one song file (or its mono samples),
// answers once with its analysis (arrays transferred) or the failure's message.
import { runAnalysis } from "./analysis-run";
import type { MonoSong } from "./decode-mono";

self.onmessage = async (event: MessageEvent<Blob | ArrayBuffer | MonoSong>) => {
  const { reply, transfer } = await runAnalysis(event.data);
  self.postMessage(reply, { transfer });
};
