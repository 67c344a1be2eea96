import { describe, expect, it } from "vitest";
import { ASPECT_RATIO } from "@/lib/model/enums";
import { createStore } from "jotai";
import { defaultStyle, type LyricLine } from "@/lib/model/schema";
import { currentProject, setPaletteColor, setStyleField } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import {
  activeLineAt, alignSteps, canvasPixels, elapsedLabel, previewFonts, resolutionLabel, separationMeter, stageSize,
  templateLabel, thumbnailSize, ThumbnailSchedule, videoFrameSource,
} from ".";

describe("stage and canvas size", () => {
  it.each([
    ["portrait in a wide area: 9 wide for 16 high", 1000, 800, "portrait", { width: 450, height: 800 }],
    ["landscape limited by width", 868, 600, "landscape", { width: 868, height: 488 }],
    ["landscape limited by height", 1600, 900, "landscape", { width: 1600, height: 900 }],
    ["square in a tall area", 500, 900, "square", { width: 500, height: 500 }],
    ["no room", 0, 400, "landscape", { width: 0, height: 0 }],
  ] as const)("%s", (_, w, h, aspect, size) => {
    expect(stageSize(w, h, ASPECT_RATIO[aspect])).toEqual(size);
  });

  it.each([
    ["900×1600 at dpr 2 → m 1.2", 900, 1600, 2, { width: 1080, height: 1920, scale: 1.2 }],
    ["600×1066 at dpr 2 → m 1.5", 600, 1066, 2, { width: 900, height: 1599, scale: 1.5 }],
    ["dpr 1 keeps CSS pixels", 868, 488, 1, { width: 868, height: 488, scale: 1 }],
    ["no dpr counts as 1", 868, 488, 0, { width: 868, height: 488, scale: 1 }],
    ["dpr 3 is held to 1.5", 868, 488, 3, { width: 1302, height: 732, scale: 1.5 }],
    ["a huge stage is held to 1920 px", 3840, 2160, 1, { width: 1920, height: 1080, scale: 0.5 }],
  ] as const)("%s", (_, w, h, dpr, expected) => {
    const got = canvasPixels({ width: w, height: h }, dpr);
    expect({ ...got, scale: Number(got.scale.toFixed(6)) }).toEqual(expected);
  });
});

describe("active line", () => {
  const line = (id: string, starts: number[]): LyricLine => ({ id, words: starts.map((s) => ({ text: "ក", start: s, end: s + 0.5 })) });
  const lines = [line("a", [5, 6]), line("b", [9])];
  const gapped = [line("a", [5]), line("e", []), line("b", [9])];
  it.each([
    [lines, 0, null], [lines, 4.94, null], [lines, 4.95, "a"], [lines, 8.9, "a"], [lines, 8.95, "b"], [lines, 100, "b"],
    [gapped, 4.95, "a"], [gapped, 20, "a"], [[], 3, null],
  ] as const)("at %#: t=%s", (ls, t, id) => {
    expect(activeLineAt(ls as unknown as LyricLine[], t)).toBe(id);
  });
});

describe("thumbnail schedule", () => {
  it("the first is due about 3 s after opening, then every 15 s", () => {
    const s = new ThumbnailSchedule(100_000);
    expect(s.due(100_000)).toBe(false);
    expect(s.due(102_900)).toBe(false);
    expect(s.due(103_001)).toBe(true);
    s.taken(103_100);
    expect(s.due(110_000)).toBe(false);
    expect(s.dueAt()).toBe(118_101);
    expect(s.due(s.dueAt())).toBe(true);
  });
  it.each([
    [{ width: 1302, height: 732 }, { width: 480, height: 270 }],
    [{ width: 1080, height: 1920 }, { width: 480, height: 853 }],
    [{ width: 900, height: 900 }, { width: 480, height: 480 }],
  ])("a %o canvas gives a %o thumbnail", (canvas, size) => {
    expect(thumbnailSize(canvas)).toEqual(size);
  });
});

describe("label line", () => {
  it.each([["landscape", "1920×1080"], ["square", "1080×1080"], ["portrait", "1080×1920"]] as const)("%s reads %s", (aspect, label) => {
    expect(resolutionLabel(aspect)).toBe(label);
  });
  it.each([
    ["builtin:thunder", "Thunder"],
    ["builtin:blue-story", "Blue Story"],
    ["user-42", "Custom template"],
    ["builtin:gone", "Custom template"],
    [null, "Custom"],
  ])("template %s reads %s", (id, label) => {
    expect(templateLabel(id)).toBe(label);
  });
  it.each([
    ["a text size", (store: ReturnType<typeof createStore>) => setStyleField("text", "size", 90, store)],
    ["an effect", (store: ReturnType<typeof createStore>) => setStyleField("effects", "grain", true, store)],
    ["a palette colour", (store: ReturnType<typeof createStore>) => setPaletteColor(1, "#123456", store)],
  ])("editing %s turns the label to Custom", (_, change) => {
    const store = createStore();
    store.set(currentProject, sampleProject({ templateId: "builtin:thunder" }));
    expect(templateLabel(store.get(currentProject)!.templateId)).toBe("Thunder");
    change(store);
    expect(templateLabel(store.get(currentProject)!.templateId)).toBe("Custom");
  });
});

describe("timing overlay", () => {
  const states = (separating: boolean, stage: "separate" | "vocals" | "align") =>
    alignSteps({ stage, started: 0, separating }).map((s) => `${s.title}:${s.state}`);
  it.each([
    [true, "separate", ["Separate vocals:active", "Read vocals:next", "Align lyrics:next"]],
    [true, "vocals", ["Separate vocals:done", "Read vocals:active", "Align lyrics:next"]],
    [true, "align", ["Separate vocals:done", "Read vocals:done", "Align lyrics:active"]],
    [false, "vocals", ["Read vocals:active", "Align lyrics:next"]],
    [false, "align", ["Read vocals:done", "Align lyrics:active"]],
  ] as const)("separating %s at %s", (separating, stage, expected) => {
    expect(states(separating, stage)).toEqual(expected);
  });

  const separating = { stage: "separate", started: 0, separating: true } as const;
  it.each([
    ["not started", null, null],
    ["loading the model", { stage: "model", progress: 0.5 }, null],
    ["1 % fills the 2 % bar", { stage: "separate", progress: 0.01 }, { percent: 1, fill: 0.02 }],
    ["under way", { stage: "separate", progress: 0.437 }, { percent: 43, fill: 0.437 }],
    ["encoding counts as done", { stage: "encode", progress: 0.2 }, { percent: 100, fill: 1 }],
  ] as const)("separation %s", (_, progress, meter) => {
    expect(separationMeter(separating, progress)).toEqual(meter);
  });
  it("shows no percentage once the separation step is over", () => {
    expect(separationMeter({ ...separating, stage: "vocals" }, { stage: "encode", progress: 1 })).toBeNull();
  });
  it.each([[0, "0:00"], [59_999, "0:59"], [61_000, "1:01"], [725_400, "12:05"]])("%i ms elapsed reads %s", (ms, label) => {
    expect(elapsedLabel(1_000, 1_000 + ms)).toBe(label);
  });
});

describe("fonts to load", () => {
  it("the lyric font always, the romanized line with 'Aa' when on, the title's own face when set", () => {
    const style = defaultStyle();
    style.text.roman = false;
    style.intro.font = null;
    expect(previewFonts(style)).toHaveLength(1);
    style.text.roman = true;
    style.intro.font = "Moul";
    const fonts = previewFonts(style);
    expect(fonts.map((f) => f[1])).toEqual([undefined, "Aa", undefined]);
    expect(fonts.every(([f]) => f.includes(" 40px "))).toBe(true);
    expect(fonts[2]![0]).toContain('"Moul"');
  });
});

describe("video frame source", () => {
  const video = (readyState: number) => ({ readyState });
  it.each([
    ["an audio project draws no video", "audio", video(4), false],
    ["no element", "video", null, false],
    ["metadata only", "video", video(1), false],
    ["the current frame is there", "video", video(2), true],
    ["enough data", "video", video(4), true],
  ] as const)("%s", (_, mode, element, used) => {
    expect(videoFrameSource(mode, element)).toBe(used ? element : null);
  });
});
