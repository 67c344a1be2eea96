import { describe, expect, it } from "vitest";
import { analyseWith, type AnalysisWorker } from "./analysis-client";
import type { AnalysisReply } from "./analysis-run";
import type { AudioAnalysis } from "./analysis-types";
import type { MonoSong } from "./decode-mono";

type Answer = { reply: AnalysisReply } | { crash: string };

/** Workers that answer in turn with `answers`; `log` tells what each was given and when it ended. */
function fakeWorkers(...answers: Answer[]) {
  const log: string[] = [];
  const start = (): AnalysisWorker => {
    const answer = answers.shift();
    if (!answer) throw new Error("one worker too many");
    const worker: AnalysisWorker = {
      onmessage: null,
      onerror: null,
      postMessage(input, transfer) {
        log.push(input instanceof Blob ? `post file ${input.size}`
          : input instanceof ArrayBuffer ? `post bytes ${input.byteLength} (${transfer?.length ?? 0} transferred)`
          : `post samples ${input.samples.length}@${input.rate} (${transfer?.length ?? 0} transferred)`);
        queueMicrotask(() => {
          if ("reply" in answer) worker.onmessage?.(new MessageEvent("message", { data: answer.reply }));
          else worker.onerror?.(new ErrorEvent("error", { message: answer.crash }));
        });
      },
      terminate: () => log.push("terminate"),
    };
    return worker;
  };
  return { start, log };
}

const analysis = { duration: 1, frames: 31 } as AudioAnalysis;
const ok: Answer = { reply: { ok: true, analysis } };
const fails = (error: string, bytes?: ArrayBuffer): Answer => ({ reply: { ok: false, error, ...(bytes ? { bytes } : {}) } });
const song: MonoSong = { samples: new Float32Array(3), rate: 44100, duration: 3 / 44100 };
const file = () => new Blob([new Uint8Array(5)]);

describe("analyseWith", () => {
  it.each<[string, Answer[], (() => Promise<MonoSong>) | null, { value: AudioAnalysis } | { error: string }, string[], string?]>([
    ["an analysis", [ok], null, { value: analysis }, ["post bytes 5 (1 transferred)", "terminate"]],
    ["no audio track, without a second try", [fails("This file has no audio track")], null,
      { error: "This file has no audio track" }, ["post bytes 5 (1 transferred)", "terminate"]],
    ["a codec nothing here decodes, without a second try", [fails("Cannot decode ac3 audio")], null,
      { error: "Cannot decode ac3 audio" }, ["post bytes 5 (1 transferred)", "terminate"]],
    ["a script error whose fallback fails too", [{ crash: "SyntaxError: bad" }], async () => { throw new Error("EncodingError"); },
      { error: "SyntaxError: bad" }, ["post bytes 5 (1 transferred)", "terminate"]],
    ["a decoder failure: Web Audio decodes, a second worker analyses the samples", [fails("Decode error"), ok], async () => song,
      { value: analysis }, ["post bytes 5 (1 transferred)", "terminate", "post samples 3@44100 (1 transferred)", "terminate"]],
    ["a decoder failure with the bytes handed back: Web Audio decodes those, not the file", [fails("Decode error", new ArrayBuffer(7)), ok],
      async () => song, { value: analysis }, ["post bytes 5 (1 transferred)", "terminate", "post samples 3@44100 (1 transferred)", "terminate"], "bytes 7"],
    ["a decoder failure Web Audio cannot mend keeps the worker's error", [fails("Decode error")], async () => { throw new Error("EncodingError"); },
      { error: "Decode error" }, ["post bytes 5 (1 transferred)", "terminate"]],
  ])("%s", async (_, answers, fallback, want, log, decoded = "file 5") => {
    const workers = fakeWorkers(...answers);
    let tried = 0;
    const run = analyseWith(file(), workers.start, async (f) => {
      tried++;
      expect(f instanceof Blob ? `file ${f.size}` : `bytes ${f.byteLength}`).toBe(decoded);
      if (!fallback) throw new Error("no fallback expected");
      return fallback();
    });
    if ("value" in want) await expect(run).resolves.toBe(want.value);
    else await expect(run).rejects.toThrow(want.error);
    expect(workers.log).toEqual(log);
    expect(tried).toBe(fallback ? 1 : 0);
  });

  it("hands the worker the file itself where the page does not read it", async () => {
    const workers = fakeWorkers(ok);
    await expect(analyseWith(file(), workers.start, undefined, async (f) => f)).resolves.toBe(analysis);
    expect(workers.log).toEqual(["post file 5", "terminate"]);
  });

  it("starts one worker per call", async () => {
    const workers = fakeWorkers(ok, ok);
    await Promise.all([analyseWith(file(), workers.start), analyseWith(file(), workers.start)]);
    expect(workers.log.filter((l) => l.startsWith("post"))).toHaveLength(2);
  });
});

describe("analyseWith, where Web Audio goes first (MP3 and FLAC on WebKit)", () => {
  const mp3 = () => new Blob([new Uint8Array([0x49, 0x44, 0x33, 4, 0])]);
  const readBytes = async (f: Blob) => f.arrayBuffer();
  const onWebKit = (b: ArrayBuffer) => new Uint8Array(b)[0] === 0x49;

  it("Web Audio decodes a copy of the bytes, and one worker analyses the samples", async () => {
    const workers = fakeWorkers(ok);
    const given: ArrayBuffer[] = [];
    const run = analyseWith(mp3(), workers.start, async (f) => (given.push(f as ArrayBuffer), song), readBytes, onWebKit);
    await expect(run).resolves.toBe(analysis);
    expect(workers.log).toEqual(["post samples 3@44100 (1 transferred)", "terminate"]);
    expect(given.map((b) => b.byteLength)).toEqual([5]);
  });

  it.each<[string, Answer[], { value: AudioAnalysis } | { error: string }, string[]]>([
    ["the worker's decoder reads it", [ok], { value: analysis }, ["post bytes 5 (1 transferred)", "terminate"]],
    ["neither reads it: the worker's error stands, Web Audio is not asked again", [fails("Decode error", new ArrayBuffer(5))],
      { error: "Decode error" }, ["post bytes 5 (1 transferred)", "terminate"]],
  ])("when Web Audio cannot decode it, the worker tries: %s", async (_, answers, want, log) => {
    const workers = fakeWorkers(...answers);
    let tried = 0;
    const run = analyseWith(mp3(), workers.start, async () => {
      tried++;
      throw new Error("EncodingError");
    }, readBytes, onWebKit);
    if ("value" in want) await expect(run).resolves.toBe(want.value);
    else await expect(run).rejects.toThrow(want.error);
    expect(workers.log).toEqual(log);
    expect(tried).toBe(1);
  });
});

