// @vitest-environment node
// Media and undo history together, through the real flows and editor
// visits over page storage: no undo or redo step and no stored record ever
// points at a deleted blob, and once the autosave and the keeper are done,
// nothing is stored that no record or live step refers to.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { coverImage, currentProject, history, instrumentalBlob, stemsReady, vocalsPcm } from "../model/editor";
import { mediaWorld } from "./media-world.test-util";

beforeEach(() => void vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => vi.useRealTimers());

const CLEAN = { missingForRecords: [], missingForHistory: [], unreferenced: [] };
const START = [
  { id: "p1", mediaId: "m1", imageId: "c1", stems: { instrumental: "s1i", vocals: "s1v" } },
  { id: "p2", mediaId: "m2" },
];

type World = Awaited<ReturnType<typeof mediaWorld>>;
type Step = (w: World) => unknown;
const o = {
  edit: (w: World) => w.ops.edit(),
  undo: (w: World) => w.ops.undo(),
  redo: (w: World) => w.ops.redo(),
  separate: (w: World) => w.ops.separate(),
  removeStems: (w: World) => w.ops.removeStems(),
  cover: (w: World) => w.ops.cover(),
  removeCover: (w: World) => w.ops.removeCover(),
  autosave: (w: World) => w.settle(),
  save: (w: World) => w.ops.saveFile(),
  close: (w: World) => w.ops.close(),
  toP2: (w: World) => w.ops.open("p2"),
  toP1: (w: World) => w.ops.open("p1"),
  many: async (w: World) => {
    for (let i = 0; i < 101; i++) w.ops.edit();
  },
  kill: (w: World) => w.ops.kill("p1"),
} satisfies Record<string, Step>;

describe("media that undo history refers to", () => {
  const cases: [string, Step[], string | null][] = [
    // name, steps (on p1 open), the open project's stems or cover after them ("stems:<vocals>", "cover:<id>")
    ["remove stems, undo", [o.removeStems, o.undo], "stems:s1v"],
    ["remove stems, autosave, undo, close", [o.removeStems, o.autosave, o.undo, o.close], null],
    ["re-separate, undo", [o.separate, o.undo], "stems:s1v"],
    ["re-separate, autosave, undo, edit (the new stems are let go of)", [o.separate, o.autosave, o.undo, o.edit], "stems:s1v"],
    ["first separation, undo, close (the new stems belong to no one)", [o.removeStems, o.autosave, o.close, o.toP2, o.separate, o.undo, o.close], null],
    ["first separation, autosave, undo, switch project", [o.toP2, o.separate, o.autosave, o.undo, o.toP1], null],
    ["new cover, undo", [o.cover, o.undo], "cover:c1"],
    ["new cover, autosave, undo, redo, undo, close", [o.cover, o.autosave, o.undo, o.redo, o.undo, o.close], null],
    ["remove image, undo", [o.removeCover, o.undo], "cover:c1"],
    ["remove image, autosave, close", [o.removeCover, o.autosave, o.close], null],
    ["three covers, undo twice, edit", [o.cover, o.cover, o.cover, o.undo, o.undo, o.edit], null],
    ["a new cover falls out of a full history", [o.cover, o.many], null],
    ["remove stems, save the file, undo, save again", [o.removeStems, o.save, o.undo, o.save], "stems:s1v"],
    ["separate, killed before the autosave, started again", [o.separate, o.kill], "stems:s1v"],
    ["new cover and re-separation, killed after the autosave", [o.cover, o.separate, o.autosave, o.kill], null],
  ];

  it.each(cases)("%s", async (_name, steps, shown) => {
    const w = await mediaWorld(START);
    await w.ops.open("p1");
    for (const step of steps) {
      await step(w);
      // At every moment: no step and no record points at a deleted blob.
      const now = await w.audit();
      expect([now.missingForHistory, now.missingForRecords]).toEqual([[], []]);
    }
    const project = w.current();
    if (shown?.startsWith("stems:")) expect(project?.stems?.vocals).toBe(shown.slice(6));
    if (shown?.startsWith("cover:")) expect(project?.imageId).toBe(shown.slice(6));
    await w.settle();
    expect(await w.audit()).toEqual(CLEAN);
    w.ops.close();
    await w.settle();
    expect(await w.audit()).toEqual(CLEAN);
  });

  it("undo of a stem removal loads the stems again, and redo lets them go", async () => {
    const w = await mediaWorld(START);
    await w.ops.open("p1");
    const { store, timing } = w.page();
    await vi.waitFor(() => expect(store.get(stemsReady)).toBe(true));
    await w.ops.removeStems();
    expect([store.get(stemsReady), store.get(vocalsPcm), store.get(instrumentalBlob)]).toEqual([false, null, null]);
    timing.mixer.load.mockClear();
    w.ops.undo();
    await vi.waitFor(() => expect(store.get(stemsReady)).toBe(true));
    const [inst, voc] = timing.mixer.load.mock.calls[0]!;
    expect([await inst.text(), await voc.text(), store.get(vocalsPcm)?.length]).toEqual(["s1i", "s1v", 16]);
    w.ops.redo();
    expect([store.get(stemsReady), store.get(vocalsPcm)]).toEqual([false, null]);
    expect(store.get(currentProject)?.stems).toBeNull();
  });

  it("undo of a new cover, or of its removal, shows the old image again", async () => {
    const w = await mediaWorld(START);
    await w.ops.open("p1");
    const { store } = w.page();
    const shown = () => (store.get(coverImage) as unknown as { picture: string } | null)?.picture ?? null;
    expect(shown()).toBe("c1");
    await w.ops.cover();
    expect(shown()).toMatch(/^cover /);
    w.ops.undo();
    await vi.waitFor(() => expect(shown()).toBe("c1"));
    await w.ops.removeCover();
    expect(shown()).toBeNull();
    w.ops.undo();
    await vi.waitFor(() => expect(shown()).toBe("c1"));
    w.ops.redo();
    expect(shown()).toBeNull();
    expect(store.get(history).future).toHaveLength(0);
  });
});
