import { describe, expect, it } from "vitest";
import { analyseWith, type AnalysisWorker } from "./analysis-client";
import type { AnalysisReply } from "./analysis-run";
import type { AudioAnalysis } from "./analysis-types";

/** A worker stand-in that answers with `answer` (a reply, or a script error). */
function fakeWorker(answer: { reply: AnalysisReply } | { crash: string }) {
  const log: string[] = [];
  const worker: AnalysisWorker = {
    onmessage: null,
    onerror: null,
    postMessage(file) {
      log.push(`post ${file.size}`);
      queueMicrotask(() => {
        if ("reply" in answer) worker.onmessage?.(new MessageEvent("message", { data: answer.reply }));
        else worker.onerror?.(new ErrorEvent("error", { message: answer.crash }));
      });
    },
    terminate: () => log.push("terminate"),
  };
  return { worker, log };
}

const analysis = { duration: 1, frames: 31 } as AudioAnalysis;

describe("analyseWith", () => {
  it.each([
    ["an analysis", { reply: { ok: true, analysis } as AnalysisReply }, { value: analysis }],
    ["the worker's failure", { reply: { ok: false, error: "This file has no audio track" } as AnalysisReply }, { error: "This file has no audio track" }],
    ["a script error", { crash: "SyntaxError: bad" }, { error: "SyntaxError: bad" }],
  ])("settles with %s and ends the worker", async (_, answer, want) => {
    const { worker, log } = fakeWorker(answer);
    const run = analyseWith(new Blob([new Uint8Array(5)]), () => worker);
    if ("value" in want) await expect(run).resolves.toBe(want.value);
    else await expect(run).rejects.toThrow(want.error);
    expect(log).toEqual(["post 5", "terminate"]);
  });

  it("starts one worker per call", async () => {
    let started = 0;
    const make = () => {
      started++;
      return fakeWorker({ reply: { ok: true, analysis } }).worker;
    };
    await Promise.all([analyseWith(new Blob([]), make), analyseWith(new Blob([]), make)]);
    expect(started).toBe(2);
  });
});
