import { describe, expect, it } from "vitest";
import { afterInteractive, facesSettled, INTERACTIVE_MARK, markInteractive } from "./startup";

// A hand-driven scheduler: frames, tasks and timers run when the test says so.
function fakeScheduler() {
  const frames: (() => void)[] = [];
  const tasks: (() => void)[] = [];
  const timers: { run: () => void; ms: number }[] = [];
  const marks: string[] = [];
  return {
    marks,
    timers,
    runFrames: () => frames.splice(0).forEach((run) => run()),
    runTasks: () => tasks.splice(0).forEach((run) => run()),
    runTimers: () => timers.splice(0).forEach((t) => t.run()),
    scheduler: {
      frame: (run: () => void) => void frames.push(run),
      soon: (run: () => void) => void tasks.push(run),
      mark: (name: string) => void marks.push(name),
      marked: (name: string) => marks.includes(name),
      later: (run: () => void, ms: number) => void timers.push({ run, ms }),
    },
  };
}

// Whether the promise has settled, after the microtasks queued so far.
async function settled(p: Promise<unknown>): Promise<boolean> {
  let done = false;
  void p.then(() => (done = true));
  await Promise.resolve();
  await Promise.resolve();
  return done;
}

describe("markInteractive", () => {
  it("marks only after the next frame and the task after it", () => {
    const s = fakeScheduler();
    markInteractive(s.scheduler);
    expect(s.marks).toEqual([]);
    s.runTasks();
    expect(s.marks).toEqual([]);
    s.runFrames();
    expect(s.marks).toEqual([]);
    s.runTasks();
    expect(s.marks).toEqual([INTERACTIVE_MARK]);
  });

  it("marks once per page, however often the home screen mounts", () => {
    const s = fakeScheduler();
    markInteractive(s.scheduler);
    markInteractive(s.scheduler);
    s.runFrames();
    s.runTasks();
    markInteractive(s.scheduler);
    s.runFrames();
    s.runTasks();
    expect(s.marks).toEqual([INTERACTIVE_MARK]);
  });
});

describe("afterInteractive", () => {
  it.each([
    ["the mark", (s: ReturnType<typeof fakeScheduler>) => (s.runFrames(), s.runTasks())],
    ["the fallback timer, when no frame is drawn", (s: ReturnType<typeof fakeScheduler>) => s.runTimers()],
  ])("holds work back until %s", async (_, release) => {
    const s = fakeScheduler();
    markInteractive(s.scheduler);
    const waited = afterInteractive(s.scheduler);
    s.runTasks();
    expect(await settled(waited)).toBe(false);
    expect(s.timers.map((t) => t.ms)).toEqual([1000]);
    release(s);
    expect(await settled(waited)).toBe(true);
  });

  it("lets work run at once on a page already marked", async () => {
    const s = fakeScheduler();
    s.scheduler.mark(INTERACTIVE_MARK);
    expect(await settled(afterInteractive(s.scheduler))).toBe(true);
    expect(s.timers).toEqual([]);
  });
});

describe("facesSettled", () => {
  // Settled once the microtasks queued so far (a few levels deep) have run, with no timer run.
  const settledSoon = async (p: Promise<unknown>) => {
    let done = false;
    void p.then(() => (done = true));
    for (let i = 0; i < 10; i++) await Promise.resolve();
    return done;
  };
  const never = () => new Promise<never>(() => undefined);
  const later = () => {
    const timers: { run: () => void; ms: number }[] = [];
    return { timers, later: (run: () => void, ms: number) => void timers.push({ run, ms }) };
  };

  it.each([
    ["every face loaded", () => [Promise.resolve("a"), Promise.resolve("b")]],
    ["a face failed", () => [Promise.resolve("a"), Promise.reject(new Error("bad font"))]],
    ["no faces asked", () => []],
  ])("resolves at once when %s", async (_, loads) => {
    const t = later();
    expect(await settledSoon(facesSettled(loads(), 150, t.later))).toBe(true);
  });

  it("waits for a face still loading, then gives up at the cap", async () => {
    const t = later();
    const waiting = facesSettled([Promise.resolve("a"), never()], 150, t.later);
    expect(await settledSoon(waiting)).toBe(false);
    expect(t.timers.map((x) => x.ms)).toEqual([150]);
    t.timers[0]!.run();
    expect(await settledSoon(waiting)).toBe(true);
  });
});
