// The analysis worker: receives one song file, answers once with its
// analysis (arrays transferred) or the failure's message.
import { runAnalysis } from "./analysis-run";

self.onmessage = async (event: MessageEvent<Blob>) => {
  const { reply, transfer } = await runAnalysis(event.data);
  self.postMessage(reply, { transfer });
};
