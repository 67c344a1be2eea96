import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { WEB_LYRIC_FONTS } from "@/lib/fonts/families";
import { fontRows, listHeight, rowWindow, type FontRow } from "./rows";
import { schedulePreview } from "./preview";

const INSTALLED = ["Arial", "DejaVu Sans", "Khmer OS Moul", "moulpali", "Noto Sans"];
/** Rows written short: "# header", "- none", "w family" (web), "i family" (installed). */
const show = (rows: FontRow[]) =>
  rows.map((r) => (r.kind === "header" ? `# ${r.label}` : r.kind === "none" ? `- ${r.label}` : `${r.installed ? "i" : "w"} ${r.family}`));
const WEB = WEB_LYRIC_FONTS.map((f) => `w ${f}`);

describe("fontRows", () => {
  it.each([
    ["lyric picker: web fonts first, then the device", { query: "", installed: INSTALLED, desktop: true },
      ["# Khmer web fonts", ...WEB, "# On this device", ...INSTALLED.map((f) => `i ${f}`)]],
    ["fallback picker starts with its empty row", { query: "", installed: INSTALLED, desktop: true, emptyLabel: "None" },
      ["- None", "# Khmer web fonts", ...WEB, "# On this device", ...INSTALLED.map((f) => `i ${f}`)]],
    ["typing hides the empty row; moul matches in any case", { query: "MouL", installed: INSTALLED, desktop: true, emptyLabel: "None" },
      ["# Khmer web fonts", "w Moul", "# On this device", "i Khmer OS Moul", "i moulpali"]],
    ["no web match drops the web header", { query: "dejavu", installed: INSTALLED, desktop: true },
      ["# On this device", "i DejaVu Sans"]],
    ["no match at all leaves the device header alone", { query: "zzz", installed: INSTALLED, desktop: true },
      ["# On this device"]],
    ["web and installed families share a name: both show, each as its kind", { query: "noto sans", installed: INSTALLED, desktop: true },
      ["# Khmer web fonts", "w Noto Sans Khmer", "# On this device", "i Noto Sans"]],
    ["in a browser the list ends with the desktop note", { query: "", installed: [], desktop: false },
      ["# Khmer web fonts", ...WEB, "# On this device", "# Available in the desktop app"]],
    ["in the desktop app with none installed", { query: "bayon", installed: [], desktop: true },
      ["# Khmer web fonts", "w Bayon", "# On this device", "# No installed fonts found"]],
  ] as const)("%s", (_name, source, expected) => {
    expect(show(fontRows({ ...source, installed: [...source.installed] }))).toEqual(expected);
  });
});

describe("the list window", () => {
  it.each([
    // scroll, rows, start, end
    [0, 5, 0, 5],
    [0, 500, 0, 16],
    [32 * 100, 500, 94, 116],
    [32 * 100 + 31, 500, 94, 117],
    [32 * 490, 500, 484, 500],
    [0, 0, 0, 0],
  ])("scroll %d over %d rows shows [%d, %d)", (scroll, count, start, end) => {
    expect(rowWindow(scroll, count)).toEqual({ start, end });
  });
  it("keeps about 22 rows alive anywhere in a long list", () => {
    for (let scroll = 0; scroll < 32 * 480; scroll += 37) {
      const { start, end } = rowWindow(scroll, 500);
      expect(end - start).toBeLessThanOrEqual(23);
      expect(start * 32).toBeLessThanOrEqual(scroll);
      expect(end * 32).toBeGreaterThanOrEqual(Math.min(scroll + 320, 500 * 32));
    }
  });
  it.each([
    [1, 40],
    [9, 296],
    [10, 320],
    [500, 320],
  ])("%d rows make a list %d px high", (count, height) => {
    expect(listHeight(count)).toBe(height);
  });
});

describe("preview faces", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("asks after 150 ms and shows the face that comes back", async () => {
    const load = vi.fn(async (f: string) => `vnk-preview-${f}`);
    const shown: string[] = [];
    schedulePreview("Arial", load, (f) => shown.push(f));
    await vi.advanceTimersByTimeAsync(149);
    expect(load).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(load).toHaveBeenCalledWith("Arial");
    expect(shown).toEqual(["vnk-preview-Arial"]);
  });
  it("a row gone within 150 ms asks nothing", async () => {
    const load = vi.fn(async () => "face");
    const cancel = schedulePreview("Arial", load, () => {});
    await vi.advanceTimersByTimeAsync(100);
    cancel();
    await vi.advanceTimersByTimeAsync(500);
    expect(load).not.toHaveBeenCalled();
  });
  it("a face that arrives after the row is gone is ignored; no face keeps the interface face", async () => {
    let resolve!: (face: string | null) => void;
    const load = vi.fn(() => new Promise<string | null>((r) => (resolve = r)));
    const shown: string[] = [];
    const cancel = schedulePreview("Arial", load, (f) => shown.push(f));
    await vi.advanceTimersByTimeAsync(150);
    cancel();
    resolve("late");
    await vi.advanceTimersByTimeAsync(0);
    expect(shown).toEqual([]);
    schedulePreview("Broken", async () => null, (f) => shown.push(f));
    await vi.advanceTimersByTimeAsync(150);
    expect(shown).toEqual([]);
  });
  it("a fast scroll through 500 rows asks only for the rows where it stops", async () => {
    const families = Array.from({ length: 500 }, (_, i) => `Family ${i}`);
    const load = vi.fn(async (f: string) => f);
    let alive = new Map<number, () => void>();
    // One scroll step every 16 ms, each step showing the window's rows and dropping the others.
    for (let scroll = 0; scroll <= 32 * 480; scroll += 320) {
      const { start, end } = rowWindow(scroll, families.length);
      const next = new Map<number, () => void>();
      for (let i = start; i < end; i++) next.set(i, alive.get(i) ?? schedulePreview(families[i]!, load, () => {}));
      for (const [i, cancel] of alive) if (!next.has(i)) cancel();
      alive = next;
      await vi.advanceTimersByTimeAsync(16);
    }
    await vi.advanceTimersByTimeAsync(200);
    const asked = load.mock.calls.map(([f]) => Number(f.split(" ")[1]));
    expect(asked.length).toBeLessThanOrEqual(23);
    expect(Math.min(...asked)).toBeGreaterThanOrEqual(480 - 6 - 10);
  });
});
