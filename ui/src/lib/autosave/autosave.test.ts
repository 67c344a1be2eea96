import { createStore } from "jotai";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentProject, edit } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import type { Project } from "../model/schema";
import { AUTOSAVE_MAX_WAIT_MS, AUTOSAVE_RETRY_MS, createAutosave, watchAutosave, type Autosave } from "./autosave";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const rename = (name: string) => (p: Project) => ({ ...p, name });

describe("autosave", () => {
  it("writes ten edits within 400 ms once, with the last of them", async () => {
    const store = createStore();
    store.set(currentProject, sampleProject());
    const write = vi.fn();
    const leave = watchAutosave(store, write);
    await vi.advanceTimersByTimeAsync(400);
    write.mockClear();
    for (let i = 0; i < 10; i++) {
      edit(rename(`n${i}`), "name", store);
      await vi.advanceTimersByTimeAsync(30);
    }
    expect(write).not.toHaveBeenCalled();
    // The last edit was 30 ms ago.
    await vi.advanceTimersByTimeAsync(369);
    expect(write).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(write.mock.calls.map(([p]) => p.name)).toEqual(["n9"]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(write).toHaveBeenCalledTimes(1);
    leave();
  });

  it("saves an edit made right before leaving, at once, and stops watching", () => {
    const store = createStore();
    store.set(currentProject, sampleProject());
    const write = vi.fn();
    const leave = watchAutosave(store, write);
    edit(rename("last"), null, store);
    leave();
    expect(write.mock.calls.map(([p]) => p.name)).toEqual(["last"]);
    vi.advanceTimersByTime(1000);
    edit(rename("after"), null, store);
    vi.advanceTimersByTime(1000);
    expect(write).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["the same object again", (a: ReturnType<typeof createAutosave>, p: Project) => a.changed(p), 1],
    ["no project", (a: ReturnType<typeof createAutosave>) => a.changed(null), 0],
  ])("does not restart for %s", (_name, then, writes) => {
    const write = vi.fn();
    const autosave = createAutosave(write);
    const p = sampleProject();
    autosave.changed(p);
    vi.advanceTimersByTime(300);
    then(autosave, p);
    vi.advanceTimersByTime(100);
    expect(write).toHaveBeenCalledTimes(writes);
  });

  it("reports a failed write and keeps saving later changes", async () => {
    const onError = vi.fn();
    const write = vi.fn().mockRejectedValueOnce(new Error("quota")).mockResolvedValue(undefined);
    const autosave = createAutosave(write, onError);
    autosave.changed(sampleProject());
    await vi.advanceTimersByTimeAsync(400);
    expect(onError.mock.calls[0]![0]).toEqual(new Error("quota"));
    autosave.changed(sampleProject({ name: "again" }));
    vi.advanceTimersByTime(400);
    expect(write).toHaveBeenCalledTimes(2);
  });

  it("writes nothing on leaving without a project", () => {
    const write = vi.fn();
    createAutosave(write).leave();
    expect(write).not.toHaveBeenCalled();
  });
});

/** A write whose every call the test settles by hand, in order. */
function controlledWrite() {
  const calls: { name: string; resolve(): void; reject(err: unknown): void }[] = [];
  const write = vi.fn(
    (p: Project) =>
      new Promise<void>((resolve, reject) => {
        calls.push({ name: p.name, resolve, reject });
      }),
  );
  return { write, calls, names: () => calls.map((c) => c.name) };
}

describe("autosave: a steady stream of edits", () => {
  // For 3.8 s the quiet wait alone never ends.
  const pattern = (gaps: number[]) => Array.from({ length: 60 }, (_, i) => gaps[i % gaps.length]!);
  it.each([
    ["20 to 220 ms apart", pattern([20, 220, 60, 140, 90])],
    ["every 100 ms", pattern([100])],
    ["every 390 ms", pattern([390])],
  ])("is written at the latest 2 s after the first edit not yet written: %s", async (_, gaps) => {
    const start = Date.now();
    const writtenAt: number[] = [];
    const autosave = createAutosave(() => void writtenAt.push(Date.now() - start));
    for (const [i, gap] of gaps.entries()) {
      autosave.changed(sampleProject({ name: `n${i}` }));
      await vi.advanceTimersByTimeAsync(gap);
      if (Date.now() - start >= 3800) break;
    }
    expect(writtenAt.length).toBeGreaterThan(0);
    expect(writtenAt[0]).toBeLessThanOrEqual(AUTOSAVE_MAX_WAIT_MS);
    // Each later one within the bound of the first edit after the write before.
    for (let i = 1; i < writtenAt.length; i++) {
      expect(writtenAt[i]! - writtenAt[i - 1]!).toBeLessThanOrEqual(AUTOSAVE_MAX_WAIT_MS + Math.max(...gaps));
    }
  });
});

describe("autosave: one write at a time", () => {
  it("changes made while a write runs are written once after it, the newest of them", async () => {
    const w = controlledWrite();
    const autosave = createAutosave(w.write);
    autosave.changed(sampleProject({ name: "a" }));
    await vi.advanceTimersByTimeAsync(400);
    expect(w.names()).toEqual(["a"]);
    autosave.changed(sampleProject({ name: "b" }));
    await vi.advanceTimersByTimeAsync(400);
    autosave.changed(sampleProject({ name: "c" }));
    await vi.advanceTimersByTimeAsync(3000);
    expect(w.names()).toEqual(["a"]);
    w.calls[0]!.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(w.names()).toEqual(["a", "c"]);
    w.calls[1]!.resolve();
    await vi.advanceTimersByTimeAsync(5000);
    expect(w.names()).toEqual(["a", "c"]);
  });
});

describe("autosave: storage refuses a write", () => {
  it("reports it once, tries again until a write succeeds, and reports a new failure after that", async () => {
    const w = controlledWrite();
    const onError = vi.fn();
    const onRecovered = vi.fn();
    const autosave = createAutosave(w.write, onError, { onRecovered });
    autosave.changed(sampleProject({ name: "renamed" }));
    await vi.advanceTimersByTimeAsync(400);
    w.calls[0]!.reject(new Error("QuotaExceededError"));
    await vi.advanceTimersByTimeAsync(0);
    expect(onError.mock.calls).toEqual([[new Error("QuotaExceededError")]]);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_RETRY_MS);
    expect(w.names()).toEqual(["renamed", "renamed"]);
    w.calls[1]!.reject(new Error("QuotaExceededError"));
    await vi.advanceTimersByTimeAsync(AUTOSAVE_RETRY_MS);
    expect(onError).toHaveBeenCalledTimes(1);
    expect(onRecovered).not.toHaveBeenCalled();
    w.calls[2]!.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(onRecovered).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10 * AUTOSAVE_RETRY_MS);
    expect(w.calls).toHaveLength(3);
    autosave.changed(sampleProject({ name: "later" }));
    await vi.advanceTimersByTimeAsync(400);
    w.calls[3]!.reject(new Error("gone"));
    await vi.advanceTimersByTimeAsync(0);
    expect(onError.mock.calls.map(([e]) => (e as Error).message)).toEqual(["QuotaExceededError", "gone"]);
  });
});

describe("autosave: flush", () => {
  it.each([
    ["an edit waiting", (_a: Autosave, _w: ReturnType<typeof controlledWrite>) => undefined, ["b"]],
    ["a write under way and an edit after it", async (a: Autosave, w: ReturnType<typeof controlledWrite>) => {
      a.changed(sampleProject({ name: "a" }));
      await vi.advanceTimersByTimeAsync(400);
      expect(w.names()).toEqual(["a"]);
    }, ["a", "b"]],
  ])("writes at once what is pending with %s, and settles when it is written", async (_, before, names) => {
    const w = controlledWrite();
    const autosave = createAutosave(w.write);
    await before(autosave, w);
    autosave.changed(sampleProject({ name: "b" }));
    let settled = false;
    void autosave.flush().then(() => (settled = true));
    for (let i = 0; i < names.length; i++) {
      await vi.advanceTimersByTimeAsync(0);
      expect([w.names(), settled]).toEqual([names.slice(0, i + 1), false]);
      w.calls[i]!.resolve();
    }
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(w.names()).toEqual(names);
  });

  it("with nothing pending settles without writing; a failed write settles it too", async () => {
    const w = controlledWrite();
    const autosave = createAutosave(w.write, () => undefined);
    await autosave.flush();
    expect(w.calls).toHaveLength(0);
    autosave.changed(sampleProject());
    const flushed = autosave.flush();
    w.calls[0]!.reject(new Error("full"));
    await flushed;
    expect(w.calls).toHaveLength(1);
  });
});

describe("autosave: held while the record is replaced", () => {
  it.each([
    ["replaced: nothing is written from then on, not even on leaving", true, [], []],
    ["not replaced: the waiting edit is written once the hold ends", false, ["edited"], ["edited", "later"]],
  ])("%s", async (_, replaced, first, all) => {
    const w = controlledWrite();
    const autosave = createAutosave(w.write);
    autosave.changed(sampleProject({ name: "edited" }));
    let end!: (yes: boolean) => void;
    autosave.hold(new Promise<boolean>((resolve) => (end = resolve)));
    await vi.advanceTimersByTimeAsync(5000);
    expect(w.calls).toHaveLength(0);
    end(replaced);
    await vi.advanceTimersByTimeAsync(0);
    expect(w.names()).toEqual(first);
    autosave.changed(sampleProject({ name: "later" }));
    autosave.leave();
    w.calls[0]?.resolve();
    await vi.advanceTimersByTimeAsync(5000);
    expect(w.names()).toEqual(all);
  });
});
