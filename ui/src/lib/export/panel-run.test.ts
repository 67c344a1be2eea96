import { describe, expect, it } from "vitest";
import { quietPage } from "./panel-run";

/** An audio context that logs what is asked of it. */
function context(state: AudioContextState, log: string[]) {
  const ctx = {
    state,
    suspend: async () => {
      log.push("suspend");
      ctx.state = "suspended";
    },
    resume: async () => {
      log.push("resume");
      ctx.state = "running";
    },
  };
  return ctx;
}

describe("quieting the page for a video export", () => {
  it.each([
    ["a running context is suspended, then resumed", "running", ["hold", "suspend"], ["hold", "suspend", "release", "resume"], "running"],
    ["a suspended context is left suspended", "suspended", ["hold"], ["hold", "release"], "suspended"],
    ["a closed context is left alone", "closed", ["hold"], ["hold", "release"], "closed"],
  ] as const)("%s", async (_name, state, during, after, end) => {
    const log: string[] = [];
    const ctx = context(state, log);
    const hold = () => {
      log.push("hold");
      return () => void log.push("release");
    };
    const undo = await quietPage({ hold, context: ctx });
    expect(log).toEqual(during);
    undo();
    await Promise.resolve();
    expect(log).toEqual(after);
    expect(ctx.state).toBe(end);
  });

  it("does without a hold or a context, and a context that refuses does not stop the export", async () => {
    (await quietPage({ context: null }))();
    const refusing = { state: "running" as const, suspend: () => Promise.reject(new Error("no")), resume: () => Promise.reject(new Error("no")) };
    const undo = await quietPage({ context: refusing });
    expect(() => undo()).not.toThrow();
  });
});
