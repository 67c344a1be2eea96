// The editor page with the real whole-song alignment: a job of the project
// left behind neither shows nor lands in the project opened after it.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AudioAnalysis } from "../audio/analysis-types";
import { aligning, alignProgress, currentProject, separationProgress, separationStartedAt } from "../model/editor";
import { AUTO_ALIGN_KEY } from "../model/store";
import type { Word } from "../native/bridge";
import { autoAlign } from "../timing/auto";
import { deferred, testEnv } from "../timing/env.test-util";
import { lineText } from "../timing/text";
import { ANALYSIS, fakePage } from "./fakes.test-util";
import { openEditorPage } from "./load";

beforeEach(() => void vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => void vi.useRealTimers());

const flush = () => vi.advanceTimersByTimeAsync(0);
const ANALYSED = { ...ANALYSIS, pcm16k: new Float32Array(32000) } as AudioAnalysis;

/** Projects p1 ("ស្រឡាញ់") and p2 ("អូន"), both with lyrics and no lines, aligning on the full mix. */
async function twoProjects() {
  const page = fakePage({ lyrics: "ស្រឡាញ់", lines: [] });
  page.records.set("p2", { ...page.project, id: "p2", name: "B", lyrics: "អូន" });
  const t = await testEnv(null);
  const timing = { ...t.env, store: page.store, native: { ...t.env.native, isDesktop: false } };
  const replies = new Map<string, ReturnType<typeof deferred<Word[]>>>();
  timing.native.alignLyrics.mockImplementation((_samples, text) => {
    const reply = deferred<Word[]>();
    replies.set(text, reply);
    return reply.promise;
  });
  const env = { ...page.env, analyse: vi.fn(async () => ANALYSED), autoAlign: () => void autoAlign(timing) };
  const marks = () => [page.store.get(aligning), page.store.get(alignProgress)?.stage ?? null];
  const texts = () => page.store.get(currentProject)!.lines.map(lineText);
  return { page, env, timing, replies, marks, texts, notes: t.notes };
}

describe("a project opened while the one before still aligns", () => {
  it("starts from clean job marks, aligns on its own, and the old job ends without touching it", async () => {
    const { page, env, replies, marks, texts, notes } = await twoProjects();
    page.session.set(AUTO_ALIGN_KEY, "p1");
    const first = openEditorPage("p1", env);
    await flush();
    expect(marks()).toEqual(["all", "align"]);
    page.store.set(separationStartedAt, 1);
    page.store.set(separationProgress, { stage: "separate", progress: 0.4 });
    first.leave();
    page.session.set(AUTO_ALIGN_KEY, "p2");
    openEditorPage("p2", env);
    expect([...marks(), page.store.get(separationStartedAt), page.store.get(separationProgress)]).toEqual([null, null, null, null]);
    await flush();
    expect(marks()).toEqual(["all", "align"]);
    expect([...replies.keys()]).toEqual(["ស្រឡាញ់", "អូន"]);

    replies.get("ស្រឡាញ់")!.resolve([{ text: "ស្រឡាញ់", start: 0, end: 1 }]);
    await flush();
    expect(marks()).toEqual(["all", "align"]);
    expect(texts()).toEqual([]);

    replies.get("អូន")!.resolve([{ text: "អូន", start: 0.5, end: 1.5 }]);
    await flush();
    expect(marks()).toEqual([null, null]);
    expect(texts()).toEqual(["អូន"]);
    expect(notes).toEqual([["success", "Aligned 1 lines", "On the full mix · 0s"]]);
  });
});
