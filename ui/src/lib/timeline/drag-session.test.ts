import { createStore } from "jotai";
import { describe, expect, it, vi } from "vitest";
import { currentProject, history, selectedLineId, undo } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import { TimelineDrag, type DragTarget } from "./drag-session";

const project = () =>
  sampleProject({
    lines: [
      { id: "a", words: [{ text: "one", start: 1, end: 2 }, { text: "two", start: 2.5, end: 3 }] },
      { id: "b", words: [{ text: "three", start: 5, end: 6 }] },
    ],
  });

function setup(target: DragTarget) {
  const store = createStore();
  store.set(currentProject, project());
  const seek = vi.fn();
  const drag = new TimelineDrag(store, target, 100, 200, 50, seek, () => 9999);
  const words = (id: string) => store.get(currentProject)!.lines.find((l) => l.id === id)!.words.map((w) => [w.start, w.end]);
  return { store, seek, drag, words };
}

describe("a timeline drag", () => {
  it("applies the total movement at each move and is one undo step", () => {
    const { store, seek, drag, words } = setup({ lineId: "a", wordIndex: 1, part: "word" });
    expect(store.get(selectedLineId)).toBe("a");
    drag.move(202, 50);
    expect(words("a")).toEqual([[1, 2], [2.5, 3]]);
    drag.move(220, 51);
    expect(words("a")).toEqual([[1, 2], [2.7, 3.2]]);
    drag.move(240, 52);
    expect(words("a")[1]![0]).toBeCloseTo(2.9, 9);
    drag.move(100, 52);
    expect(words("a")[1]).toEqual([2, 2.5]);
    expect(store.get(history).past).toHaveLength(0);
    expect(store.get(currentProject)!.updatedAt).toBe(9999);
    drag.release();
    expect(store.get(history).past).toHaveLength(1);
    expect(seek).not.toHaveBeenCalled();
    undo(store);
    expect(words("a")).toEqual([[1, 2], [2.5, 3]]);
    expect(store.get(history).past).toHaveLength(0);
  });

  it.each<[string, DragTarget, number]>([
    ["a word", { lineId: "a", wordIndex: 1, part: "word" }, 2.5],
    ["a word's edge", { lineId: "a", wordIndex: 1, part: "end" }, 2.5],
    ["a line's title", { lineId: "b", wordIndex: 0, part: "line" }, 5],
  ])("a click on %s seeks and leaves no undo step", (_name, target, time) => {
    const { store, seek, drag } = setup(target);
    const before = store.get(currentProject);
    drag.move(201, 51);
    drag.release();
    expect(seek.mock.calls).toEqual([[time]]);
    expect(store.get(history).past).toHaveLength(0);
    expect(store.get(currentProject)).toBe(before);
  });

  it("moves a whole line by its title", () => {
    const { drag, words, store } = setup({ lineId: "b", wordIndex: 0, part: "line" });
    drag.move(150, 50);
    expect(words("b")).toEqual([[4.5, 5.5]]);
    drag.move(-500, 50);
    expect(words("b")).toEqual([[3, 4]]);
    drag.release();
    expect(store.get(history).past).toHaveLength(1);
  });

  it("does nothing for a line that is gone", () => {
    const { store, seek, drag } = setup({ lineId: "zz", wordIndex: 0, part: "word" });
    const before = store.get(currentProject);
    drag.move(300, 50);
    drag.release();
    expect(store.get(currentProject)).toBe(before);
    expect(seek).not.toHaveBeenCalled();
    expect(store.get(history).past).toHaveLength(0);
  });
});
