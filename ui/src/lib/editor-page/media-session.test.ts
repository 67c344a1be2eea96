// @vitest-environment node
// A scripted session, the same for every run (seeded): 200 random edits,
// undos, redos, separations, cover changes, file saves, autosaves, project
// switches (some while a separation runs) and crashes, through the real
// flows, editor visits, history and page storage. After every step no
// stored record and no undo or redo step points at a deleted blob; at every
// checkpoint, once the autosave and the keeper are done, nothing is stored
// that no record or live step refers to.
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { deferred } from "../timing/env.test-util";
import { mediaWorld } from "./media-world.test-util";

beforeEach(() => void vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => vi.useRealTimers());

/** A small seeded generator (mulberry32): numbers in [0, 1). */
function generator(seed: number) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const PROJECTS = ["p1", "p2", "p3"];

it.each([20260807, 7, 99])("a seeded session of 200 steps (seed %i) leaves storage exactly as its records and history refer to it", async (seed) => {
  const random = generator(seed);
  const pick = <T,>(xs: readonly T[]) => xs[Math.floor(random() * xs.length)]!;
  const w = await mediaWorld([
    { id: "p1", mediaId: "m1", imageId: "c1", stems: { instrumental: "s1i", vocals: "s1v" } },
    { id: "p2", mediaId: "m2" },
    { id: "p3", mediaId: "m3", stems: { instrumental: "s3i", vocals: "s3v" } },
  ]);
  await w.ops.open("p1");
  const other = () => pick(PROJECTS.filter((id) => id !== w.current()?.id));

  const steps: [weight: number, name: string, run: () => Promise<unknown> | unknown][] = [
    [6, "edit", () => w.ops.edit()],
    [6, "undo", () => w.ops.undo()],
    [4, "redo", () => w.ops.redo()],
    [3, "separate", () => w.ops.separate()],
    [2, "remove stems", () => w.ops.removeStems()],
    [3, "cover", () => w.ops.cover()],
    [2, "remove cover", () => w.ops.removeCover()],
    [2, "save the file", () => w.ops.saveFile(random() < 0.3)],
    [3, "autosave", () => vi.advanceTimersByTimeAsync(400)],
    [2, "switch project", () => w.ops.open(other())],
    [1, "switch project while a separation runs", async () => {
      const reply = deferred<{ instrumental: Blob; vocals: Blob }>();
      vi.mocked(w.page().timing.native.separateVocals).mockReturnValueOnce(reply.promise);
      const running = w.ops.separate();
      await w.ops.open(other());
      reply.resolve({ instrumental: new Blob(["late inst"], { type: "audio/wav" }), vocals: new Blob(["late voc"], { type: "audio/wav" }) });
      await running;
    }],
    [1, "crash and start again", () => w.ops.kill(pick(PROJECTS))],
  ];
  const total = steps.reduce((n, [weight]) => n + weight, 0);
  const choose = () => {
    let r = random() * total;
    for (const step of steps) if ((r -= step[0]) < 0) return step;
    return steps[steps.length - 1]!;
  };

  const done: string[] = [];
  for (let i = 1; i <= 200; i++) {
    const [, name, run] = choose();
    await run();
    done.push(name);
    const now = await w.audit();
    expect([now.missingForHistory, now.missingForRecords], `after step ${i} (${done.slice(-5).join(", ")})`).toEqual([[], []]);
    if (i % 25 === 0) {
      await w.settle();
      expect(await w.audit(), `checkpoint after step ${i}`).toEqual({ missingForRecords: [], missingForHistory: [], unreferenced: [] });
    }
  }
  // Every kind of step took place.
  expect(new Set(done).size).toBe(steps.length);
  w.ops.close();
  await w.settle();
  expect(await w.audit()).toEqual({ missingForRecords: [], missingForHistory: [], unreferenced: [] });
});
