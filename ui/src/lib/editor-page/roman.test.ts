import { createStore } from "jotai";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentProject, edit, history, setStyleField } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import { romanCache } from "../timing/roman";
import { ROMANIZATION_FAILED, watchRomanization } from "./roman";

beforeEach(() => {
  vi.useFakeTimers();
  romanCache.clear();
});
afterEach(() => void vi.useRealTimers());

const words = (...texts: string[]) => texts.map((text, i) => ({ text, start: i, end: i + 0.5 }));

function setup(over: Record<string, unknown> = {}, roman = true) {
  const store = createStore();
  const base = sampleProject({ lines: [{ id: "l1", words: words("ស្រឡាញ់", "អូន") }], ...over });
  store.set(currentProject, { ...base, style: { ...base.style, text: { ...base.style.text, roman } } });
  const notes: [string, string?][] = [];
  const romanize = vi.fn(async (ws: string[]) => ws.map((w) => `r:${w}`));
  const env = { store, romanize, notify: { error: (t: string, d?: string) => void notes.push([t, d]) } };
  const romans = () => store.get(currentProject)!.lines.flatMap((l) => l.words.map((w) => w.roman));
  return { store, env, notes, romanize, romans };
}

const addWord = (store: ReturnType<typeof createStore>, text: string) =>
  edit((p) => ({ ...p, lines: [...p.lines, { ...p.lines[0]!, id: `l${p.lines.length + 1}`, words: words(text) }] }), null, store);

describe("the romanization trigger", () => {
  it("fills the words once on open, with no undo step", async () => {
    const t = setup();
    watchRomanization(t.env);
    await vi.advanceTimersByTimeAsync(0);
    expect(t.romanize).toHaveBeenCalledWith(["ស្រឡាញ់", "អូន"]);
    expect(t.romans()).toEqual(["r:ស្រឡាញ់", "r:អូន"]);
    expect(t.store.get(history).past).toEqual([]);
  });

  it.each([
    ["romanized lines off", {}, false],
    ["every word romanized", { lines: [{ id: "l1", words: [{ text: "អូន", start: 0, end: 1, roman: "oun" }] }] }, true],
  ])("does nothing with %s", async (_, over, roman) => {
    const t = setup(over, roman);
    watchRomanization(t.env);
    await vi.advanceTimersByTimeAsync(2000);
    expect(t.romanize).not.toHaveBeenCalled();
  });

  it("runs 400 ms after the last change", async () => {
    const t = setup({ lines: [] });
    watchRomanization(t.env);
    await vi.advanceTimersByTimeAsync(0);
    addWord(t.store, "ភ្លៀង");
    await vi.advanceTimersByTimeAsync(300);
    addWord(t.store, "ធ្លាក់");
    await vi.advanceTimersByTimeAsync(399);
    expect(t.romanize).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(t.romanize).toHaveBeenCalledWith(["ភ្លៀង", "ធ្លាក់"]);
  });

  it("a failure is shown once and not retried until romanized lines go off and on", async () => {
    const t = setup();
    t.romanize.mockRejectedValue(new Error("no romanizer"));
    watchRomanization(t.env);
    await vi.advanceTimersByTimeAsync(0);
    addWord(t.store, "ភ្លៀង");
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.notes).toEqual([[ROMANIZATION_FAILED, "no romanizer"]]);
    expect(t.romanize).toHaveBeenCalledTimes(1);
    t.romanize.mockImplementation(async (ws) => ws.map((w) => `r:${w}`));
    setStyleField("text", "roman", false, t.store);
    await vi.advanceTimersByTimeAsync(1000);
    setStyleField("text", "roman", true, t.store);
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.romanize).toHaveBeenCalledTimes(2);
    expect(t.romans()).toContain("r:ភ្លៀង");
  });

  it("a reply that arrives after another project opened is dropped", async () => {
    const t = setup();
    let answer!: (v: string[]) => void;
    t.romanize.mockImplementation(() => new Promise((r) => (answer = r)));
    watchRomanization(t.env);
    await vi.advanceTimersByTimeAsync(0);
    const other = sampleProject({ id: "p2" });
    t.store.set(currentProject, other);
    answer(["a", "b"]);
    await vi.advanceTimersByTimeAsync(0);
    expect(t.store.get(currentProject)).toBe(other);
  });

  it.each([
    ["beside the words asked for", (store: ReturnType<typeof createStore>) => addWord(store, "ភ្លៀង"), ["a", "b", "r:ភ្លៀង"]],
    ["in place of them", (store: ReturnType<typeof createStore>) =>
      edit((p) => ({ ...p, lines: [{ ...p.lines[0]!, words: words("ភ្លៀង") }] }), null, store), ["r:ភ្លៀង"]],
  ])("a word that appears while a call is under way, %s, is romanized after it", async (_, change, want) => {
    const t = setup();
    let answer!: (v: string[]) => void;
    t.romanize.mockImplementationOnce(() => new Promise((r) => (answer = r)));
    watchRomanization(t.env);
    await vi.advanceTimersByTimeAsync(0);
    change(t.store);
    await vi.advanceTimersByTimeAsync(1000);
    answer(["a", "b"]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.romanize.mock.calls).toEqual([[["ស្រឡាញ់", "អូន"]], [["ភ្លៀង"]]]);
    expect(t.romans()).toEqual(want);
  });

  it("a romanizer that answers in Khmer does not make new projects forever", async () => {
    const t = setup();
    t.romanize.mockImplementation(async (ws) => ws);
    watchRomanization(t.env);
    await vi.advanceTimersByTimeAsync(0);
    const settled = t.store.get(currentProject);
    await vi.advanceTimersByTimeAsync(5000);
    expect(t.store.get(currentProject)).toBe(settled);
    expect(t.romanize).toHaveBeenCalledTimes(1);
  });

  it("stops when told", async () => {
    const t = setup({ lines: [] });
    const stop = watchRomanization(t.env);
    addWord(t.store, "ភ្លៀង");
    stop();
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.romanize).not.toHaveBeenCalled();
  });
});
