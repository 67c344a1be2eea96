import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  analysis, analysisError, coverImage, currentProject, edit, history, installedFonts, mediaBlob, mediaUrl,
  selectedLineId, stemsReady,
} from "../model/editor";
import { AUTO_ALIGN_KEY } from "../model/store";
import type { AudioAnalysis } from "../audio/analysis-types";
import { deferred } from "../timing/env.test-util";
import { ANALYSIS, fakePage } from "./fakes.test-util";
import { MEDIA_MISSING, openEditorPage, PROJECT_NOT_FOUND } from "./load";

beforeEach(() => void vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const flush = () => vi.advanceTimersByTimeAsync(0);

describe("opening a project", () => {
  it("fills the cells, is ready, then fills the analysis", async () => {
    const page = fakePage();
    const ready = vi.fn();
    page.store.set(selectedLineId, "stale");
    page.store.set(stemsReady, true);
    openEditorPage("p1", page.env, ready);
    expect([page.store.get(selectedLineId), page.store.get(stemsReady), page.env.unloadStems.mock.calls.length]).toEqual([null, false, 1]);
    await flush();
    expect(ready).toHaveBeenCalledTimes(1);
    expect(page.store.get(currentProject)?.id).toBe("p1");
    expect(page.store.get(mediaUrl)).toBe("blob:song-1");
    expect(page.store.get(mediaBlob)).toBe(page.media.get("m1"));
    expect(page.store.get(installedFonts)).toEqual(["Khmer OS"]);
    expect(page.store.get(analysis)).toBeNull();
    page.analysisRun.resolve(ANALYSIS);
    await flush();
    expect(page.store.get(analysis)).toBe(ANALYSIS);
  });

  it.each([
    ["an analysis", (page: ReturnType<typeof fakePage>) => page.analysisRun.resolve(ANALYSIS), [ANALYSIS, null]],
    ["a failure", (page: ReturnType<typeof fakePage>) => page.analysisRun.reject(new Error("Decode error")), [null, "Decode error"]],
  ] as const)("analyses the song while the page gets ready; %s shows once it is ready", async (_, settle, shown) => {
    const page = fakePage();
    const fonts = deferred<string[]>();
    page.env.systemFonts.mockReturnValueOnce(fonts.promise);
    const ready = vi.fn();
    openEditorPage("p1", page.env, ready);
    await flush();
    expect([page.env.analyse.mock.calls.length, ready.mock.calls.length]).toEqual([1, 0]);
    settle(page);
    await flush();
    expect([page.store.get(analysis), page.store.get(analysisError)]).toEqual([null, null]);
    fonts.resolve([]);
    await flush();
    expect([ready.mock.calls.length, page.store.get(analysis), page.store.get(analysisError)]).toEqual([1, ...shown]);
  });

  it.each([
    ["no such project", "gone", {}, [PROJECT_NOT_FOUND]],
    ["a missing song", "p1", { song: false }, [MEDIA_MISSING]],
  ] as const)("%s: the message and back home", async (_, id, options, note) => {
    const page = fakePage({}, options);
    const ready = vi.fn();
    openEditorPage(id, page.env, ready);
    await flush();
    expect([page.notes, page.paths, ready.mock.calls.length, page.store.get(currentProject)]).toEqual([[note], ["/"], 0, null]);
  });

  it("an unreadable record counts as not found", async () => {
    const page = fakePage();
    page.env.projects.getProject.mockRejectedValueOnce(new Error("bad record"));
    openEditorPage("p1", page.env);
    await flush();
    expect([page.notes, page.paths]).toEqual([[[PROJECT_NOT_FOUND, "bad record"]], ["/"]]);
  });

  it("a cover that does not decode is no image; stems load for a project that has them", async () => {
    const page = fakePage({ imageId: "img", stems: { instrumental: "i", vocals: "v" } });
    page.media.set("img", new Blob(["junk"]));
    openEditorPage("p1", page.env);
    await flush();
    expect(page.env.decodeImage).toHaveBeenCalledTimes(1);
    expect(page.store.get(coverImage)).toBeNull();
    expect(page.env.loadStems).toHaveBeenCalledWith({ instrumental: "i", vocals: "v" });
  });

  it("an analysis failure is kept for the preview", async () => {
    const page = fakePage();
    openEditorPage("p1", page.env);
    await flush();
    page.analysisRun.reject(new Error("Cannot decode this audio"));
    await flush();
    expect([page.store.get(analysis), page.store.get(analysisError)]).toEqual([null, "Cannot decode this audio"]);
  });
});

describe("saved analyses", () => {
  const withSaved = (saved: AudioAnalysis | null | Error, save: Error | null = null) => {
    const page = fakePage();
    const savedAnalyses = {
      read: vi.fn(async () => {
        if (saved instanceof Error) throw saved;
        return saved;
      }),
      save: vi.fn(async () => {
        if (save) throw save;
      }),
    };
    return { page, env: { ...page.env, savedAnalyses }, savedAnalyses };
  };
  const quiet = () => vi.spyOn(console, "error").mockImplementation(() => {});

  it("a saved analysis of the song fills the cell without analysing, and is not saved again", async () => {
    const kept = { ...ANALYSIS, duration: 42 };
    const { page, env, savedAnalyses } = withSaved(kept);
    await openEditorPage("p1", env).loaded;
    expect(savedAnalyses.read).toHaveBeenCalledWith("m1", page.media.get("m1"));
    expect([page.store.get(analysis), page.env.analyse.mock.calls.length, savedAnalyses.save.mock.calls.length]).toEqual([kept, 0, 0]);
  });

  it.each([
    ["none saved", null],
    ["a read that fails", new Error("storage is blocked")],
  ])("%s: the song is analysed and its analysis saved", async (_, saved) => {
    const { page, env, savedAnalyses } = withSaved(saved);
    const logged = quiet();
    const visit = openEditorPage("p1", env);
    await flush();
    page.analysisRun.resolve(ANALYSIS);
    await visit.loaded;
    expect(page.store.get(analysis)).toBe(ANALYSIS);
    expect(savedAnalyses.save).toHaveBeenCalledWith("m1", page.media.get("m1"), ANALYSIS);
    expect(logged.mock.calls.length).toBe(saved ? 1 : 0);
  });

  it("a save that fails leaves the analysis and reports no analysis error", async () => {
    const { page, env } = withSaved(null, new Error("quota exceeded"));
    const logged = quiet();
    const visit = openEditorPage("p1", env);
    await flush();
    page.analysisRun.resolve(ANALYSIS);
    await visit.loaded;
    expect([page.store.get(analysis), page.store.get(analysisError), logged.mock.calls.length]).toEqual([ANALYSIS, null, 1]);
  });

  it("a failed analysis saves nothing; the mark aligns after a saved analysis too", async () => {
    const failed = withSaved(null);
    const visit = openEditorPage("p1", failed.env);
    await flush();
    failed.page.analysisRun.reject(new Error("Cannot decode mp3 audio"));
    await visit.loaded;
    expect(failed.savedAnalyses.save).not.toHaveBeenCalled();
    const kept = withSaved(ANALYSIS);
    const project = { ...kept.page.project, lyrics: "ស្រឡាញ់", lines: [] };
    kept.page.records.set("p1", project);
    kept.page.session.set(AUTO_ALIGN_KEY, "p1");
    await openEditorPage("p1", kept.env).loaded;
    expect(kept.page.env.autoAlign).toHaveBeenCalledTimes(1);
  });
});

describe("the automatic-alignment mark", () => {
  it.each([
    ["this project, lyrics, no lines", "p1", { lyrics: "ស្រឡាញ់", lines: [] }, 1, null],
    ["another project", "p2", { lyrics: "ស្រឡាញ់", lines: [] }, 0, "p2"],
    ["blank lyrics", "p1", { lyrics: "  \n", lines: [] }, 0, null],
    ["lines already", "p1", { lyrics: "ស្រឡាញ់" }, 0, null],
  ])("%s: aligns %d times", async (_, mark, over, aligns, left) => {
    const page = fakePage(over);
    page.session.set(AUTO_ALIGN_KEY, mark);
    openEditorPage("p1", page.env);
    await flush();
    expect(page.env.autoAlign).not.toHaveBeenCalled();
    page.analysisRun.resolve(ANALYSIS);
    await flush();
    expect(page.env.autoAlign).toHaveBeenCalledTimes(aligns);
    expect(page.session.get(AUTO_ALIGN_KEY) ?? null).toBe(left);
  });

  it("is honoured once: opening the project again does not align again", async () => {
    const page = fakePage({ lyrics: "ស្រឡាញ់", lines: [] });
    page.session.set(AUTO_ALIGN_KEY, "p1");
    page.analysisRun.resolve(ANALYSIS);
    openEditorPage("p1", page.env).leave();
    openEditorPage("p1", page.env);
    await flush();
    expect(page.env.autoAlign).toHaveBeenCalledTimes(1);
  });
});

describe("late results", () => {
  it.each([
    ["the project read", 0],
    ["the analysis", 1],
  ])("leaving before %s settles drops it", async (_, readsFirst) => {
    const page = fakePage({ lyrics: "ស្រឡាញ់", lines: [] });
    page.session.set(AUTO_ALIGN_KEY, "p1");
    const visit = openEditorPage("p1", page.env);
    if (readsFirst) await flush();
    visit.leave();
    page.analysisRun.resolve(ANALYSIS);
    await flush();
    expect([page.store.get(currentProject), page.store.get(analysis), page.store.get(mediaUrl)]).toEqual([null, null, null]);
    expect(page.env.autoAlign).not.toHaveBeenCalled();
    expect(page.paths).toEqual([]);
  });

  it("leaving while the analysis is being saved, then opening another project: no alignment lands on it", async () => {
    const page = fakePage({ lyrics: "ស្រឡាញ់", lines: [] });
    page.records.set("p2", { ...page.project, id: "p2", lyrics: "អូន" });
    const saving = deferred<void>();
    const env = { ...page.env, savedAnalyses: { read: vi.fn(async () => null), save: vi.fn(() => saving.promise) } };
    page.session.set(AUTO_ALIGN_KEY, "p1");
    const first = openEditorPage("p1", env);
    await flush();
    page.analysisRun.resolve(ANALYSIS);
    await flush();
    expect(env.savedAnalyses.save).toHaveBeenCalledTimes(1);
    first.leave();
    openEditorPage("p2", env);
    await flush();
    saving.resolve();
    await flush();
    expect(page.store.get(currentProject)?.id).toBe("p2");
    expect(page.env.autoAlign).not.toHaveBeenCalled();
    // The mark waits for the project it was made for.
    expect(page.session.get(AUTO_ALIGN_KEY)).toBe("p1");
  });

  it("a second visit's analysis is not overwritten by the first one's", async () => {
    const first = fakePage();
    const visit = openEditorPage("p1", first.env);
    await flush();
    visit.leave();
    const second = { ...first.env, analyse: vi.fn(async () => ({ ...ANALYSIS, duration: 99 })) };
    openEditorPage("p1", second);
    await flush();
    first.analysisRun.resolve(ANALYSIS);
    await flush();
    expect(first.store.get(analysis)?.duration).toBe(99);
  });
});

describe("leaving", () => {
  it("revokes the song's URL and clears the media and the project", async () => {
    const page = fakePage();
    const visit = openEditorPage("p1", page.env);
    await flush();
    visit.leave();
    expect(page.env.objectUrl.revoke).toHaveBeenCalledWith("blob:song-1");
    expect([page.store.get(mediaUrl), page.store.get(mediaBlob), page.store.get(currentProject)]).toEqual([null, null, null]);
    expect(page.store.get(history).past).toEqual([]);
  });
});

describe("autosave", () => {
  const rename = (page: ReturnType<typeof fakePage>, name: string) => edit((p) => ({ ...p, name }), null, page.store);

  it("ten edits within 400 ms are one write of the last one", async () => {
    const page = fakePage();
    openEditorPage("p1", page.env);
    await flush();
    await vi.advanceTimersByTimeAsync(1000);
    page.writes.length = 0;
    for (let i = 1; i <= 10; i++) {
      if (i > 1) await vi.advanceTimersByTimeAsync(35);
      rename(page, `Song ${i}`);
    }
    await vi.advanceTimersByTimeAsync(399);
    expect(page.writes).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(page.writes.map((p) => p.name)).toEqual(["Song 10"]);
  });

  it("leaving right after an edit still saves it", async () => {
    const page = fakePage();
    const visit = openEditorPage("p1", page.env);
    await flush();
    rename(page, "Kept");
    visit.leave();
    expect(page.writes.map((p) => p.name)).toEqual(["Kept"]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.writes.length).toBe(1);
  });

  it("a visit that never loaded writes nothing", async () => {
    const page = fakePage({}, { song: false });
    const visit = openEditorPage("p1", page.env);
    await flush();
    visit.leave();
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.writes).toEqual([]);
  });
});
