import { describe, expect, it, vi } from "vitest";
import type { AudioAnalysis } from "./analysis-types";
import { createBackgroundAnalyses } from "./background-analyses";
import type { SavedAnalyses } from "./saved-analyses";
import { deferred } from "../timing/env.test-util";

const FRESH = { duration: 1, frames: 31 } as AudioAnalysis;
const KEPT = { duration: 2, frames: 61 } as AudioAnalysis;
const song = new Blob(["song"], { type: "audio/wav" });

/** Background analyses over one analysis the test settles, and saved analyses that hold KEPT for "old". */
function world() {
  const run = deferred<AudioAnalysis>();
  const analyse = vi.fn(() => run.promise);
  const records = new Map<string, AudioAnalysis>([["old", KEPT]]);
  const base: SavedAnalyses = {
    read: vi.fn(async (mediaId: string) => records.get(mediaId) ?? null),
    save: vi.fn(async (mediaId: string, _song: Blob, analysis: AudioAnalysis) => void records.set(mediaId, analysis)),
  };
  const jobs = createBackgroundAnalyses(analyse, () => base);
  return { run, analyse, base, saved: jobs.over(base), jobs };
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("background analyses", () => {
  it("an analysis under way is read as a saved one once done, and saved once, by itself", async () => {
    const w = world();
    w.jobs.start("m1", song);
    let read: AudioAnalysis | null | undefined;
    void w.saved.read("m1", song).then((a) => (read = a));
    await settled();
    expect(read).toBeUndefined();
    w.run.resolve(FRESH);
    await settled();
    expect([read, w.analyse.mock.calls, vi.mocked(w.base.save).mock.calls]).toEqual([FRESH, [[song]], [["m1", song, FRESH]]]);
    // Once saved, reads go to the saved analyses; other songs never waited.
    expect([await w.saved.read("m1", song), await w.saved.read("old", song), vi.mocked(w.base.read).mock.calls.length]).toEqual([FRESH, KEPT, 2]);
  });

  it.each([
    ["fails", (w: ReturnType<typeof world>) => w.run.reject(new Error("Decode error"))],
    ["is dropped", (w: ReturnType<typeof world>, job: { drop(): void }) => {
      job.drop();
      w.run.resolve(FRESH);
    }],
  ])("an analysis that %s saves nothing and reads as none", async (_, end) => {
    const w = world();
    const job = w.jobs.start("m1", song);
    const read = w.saved.read("m1", song);
    end(w, job);
    expect(await read).toBeNull();
    await settled();
    expect([await w.saved.read("m1", song), vi.mocked(w.base.save).mock.calls.length]).toEqual([null, 0]);
  });
});
