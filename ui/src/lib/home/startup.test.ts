import { describe, expect, it } from "vitest";
import { INTERACTIVE_MARK, markInteractive } from "./startup";

// A hand-driven scheduler: frames and tasks run when the test says so.
function fakeScheduler() {
  const frames: (() => void)[] = [];
  const tasks: (() => void)[] = [];
  const marks: string[] = [];
  return {
    marks,
    runFrames: () => frames.splice(0).forEach((run) => run()),
    runTasks: () => tasks.splice(0).forEach((run) => run()),
    scheduler: {
      frame: (run: () => void) => void frames.push(run),
      soon: (run: () => void) => void tasks.push(run),
      mark: (name: string) => void marks.push(name),
      marked: (name: string) => marks.includes(name),
    },
  };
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
