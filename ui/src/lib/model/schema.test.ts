import { describe, expect, it } from "vitest";
import { defaultStyle, projectSchema, readProject, styleSchema, templateSchema } from "./schema";

const base = {
  id: "p1", name: "Song", mode: "audio", mediaId: "m1", createdAt: 1, updatedAt: 2,
};
const withStyle = (style: unknown) => ({ ...base, style });

describe("style fields fall back to their default when invalid", () => {
  const cases: [string, unknown, unknown, unknown][] = [
    // group.field, stored value, read value, (unused)
    ["text.size", 200, 54, null],
    ["text.size", 15.9, 54, null],
    ["text.size", 160, 160, null],
    ["text.size", 16, 16, null],
    ["text.size", "54", 54, null],
    ["text.size", Number.NaN, 54, null],
    ["text.size", Number.POSITIVE_INFINITY, 54, null],
    ["text.weight", 1234, 1234, null],
    ["text.layout", "spiral", "scroll", null],
    ["text.romanIdle", "#ABCDEF", "#ABCDEF", null],
    ["text.romanIdle", "#abc", null, null],
    ["text.romanIdle", null, null, null],
    ["text.fallback", 3, null, null],
    ["text.romanTracking", -0.1, -0.1, null],
    ["text.romanTracking", -0.2, 0, null],
    ["background.blur", 81, 40, null],
    ["background.useMedia", "yes", true, null],
    ["background.color", "red", "#000000", null],
    ["visualizer.kind", "badge", "badge", null],
    ["visualizer.kind", "spiral", "ring", null],
    ["visualizer.size", 0.29, 1, null],
    ["effects.ball", 1, false, null],
    ["intro.size", 4.5, 1.9, null],
    ["intro.strokeColor", "#FFFFFF", "#FFFFFF", null],
    ["intro.fill", "gradient", "auto", null],
  ];
  it.each(cases)("%s = %j reads as %j", (path, stored, expected) => {
    const [group, field] = path.split(".") as [string, string];
    const p = readProject(withStyle({ [group]: { [field]: stored } }));
    expect((p.style as unknown as Record<string, Record<string, unknown>>)[group]![field]).toEqual(expected);
  });
});

describe("palette", () => {
  const def = ["#24B1B1", "#FFE2AF", "#E37434"];
  it.each([
    ["two colours", ["#000000", "#111111"], def],
    ["a three-digit colour", ["#000000", "#fff", "#111111"], def],
    ["not a list", "blue", def],
    ["absent", undefined, def],
    ["three good colours", ["#000000", "#ABCDEF", "#111111"], ["#000000", "#ABCDEF", "#111111"]],
  ])("%s", (_name, palette, expected) => {
    expect(readProject(withStyle({ palette })).style.palette).toEqual(expected);
  });
  it("fallback palettes are not shared between records", () => {
    const a = readProject(withStyle({ palette: 1 })).style.palette;
    const b = readProject(withStyle({ palette: 1 })).style.palette;
    expect(a).not.toBe(b);
  });
});

describe("project fields", () => {
  const rejects: [string, Record<string, unknown>][] = [
    ["aspect none of the three", { aspect: "wide" }],
    ["mode missing", { mode: undefined }],
    ["mode invalid", { mode: "image" }],
    ["id missing", { id: undefined }],
    ["createdAt missing", { createdAt: undefined }],
    ["updatedAt NaN", { updatedAt: Number.NaN }],
    ["duration a string", { duration: "3" }],
    ["lines not a list", { lines: {} }],
    ["word without start", { lines: [{ id: "l", words: [{ text: "a", end: 1 }] }] }],
    ["word roman null", { lines: [{ id: "l", words: [{ text: "a", start: 0, end: 1, roman: null }] }] }],
    ["line without id", { lines: [{ words: [] }] }],
    ["vocals not an object", { vocals: 3 }],
    ["style group not an object", { style: { text: 5 } }],
    ["style not an object", { style: "dark" }],
    ["imageId a number", { imageId: 5 }],
    ["templateId a number", { templateId: 5 }],
    ["thumb a number", { thumb: 5 }],
    ["title null", { title: null }],
  ];
  it.each(rejects)("rejects: %s", (_name, over) => {
    expect(projectSchema.safeParse({ ...base, ...over }).success).toBe(false);
  });

  const falls: [string, Record<string, unknown>, (p: ReturnType<typeof readProject>) => unknown, unknown][] = [
    ["stems a number reads null", { stems: 7 }, (p) => p.stems, null],
    ["stems missing vocals reads null", { stems: { instrumental: "a" } }, (p) => p.stems, null],
    ["stems kept", { stems: { instrumental: "a", vocals: "b" } }, (p) => p.stems, { instrumental: "a", vocals: "b" }],
    ["audioTrack bad", { audioTrack: "karaoke" }, (p) => p.audioTrack, "original"],
    ["alignSource bad", { alignSource: 1 }, (p) => p.alignSource, "vocals"],
    ["vocals absent", {}, (p) => p.vocals, { level: 0, mutes: [] }],
    ["vocals level bad", { vocals: { level: 2, mutes: [{ start: 1, end: 2 }] } }, (p) => p.vocals, { level: 0, mutes: [{ start: 1, end: 2 }] }],
    ["vocals mutes bad", { vocals: { level: 0.5, mutes: [{ start: 1 }] } }, (p) => p.vocals, { level: 0.5, mutes: [] }],
    ["file bad", { file: { path: 3 } }, (p) => p.file, null],
    ["file kept", { file: { path: "/a.vnk", savedAt: 5 } }, (p) => p.file, { path: "/a.vnk", savedAt: 5 }],
    ["defaults", {}, (p) => [p.title, p.artist, p.mediaName, p.imageId, p.duration, p.aspect, p.lyrics, p.lines, p.templateId, p.thumb], ["", "", "", null, 0, "landscape", "", [], null, null]],
    ["unknown keys dropped", { extra: 1, style: { text: { extra: 2 } } }, (p) => ["extra" in p, "extra" in p.style.text], [false, false]],
  ];
  it.each(falls)("%s", (_name, over, pick, expected) => {
    expect(pick(readProject({ ...base, ...over }))).toEqual(expected);
  });
});

describe("templates and the default style", () => {
  it("a template needs its style; builtin and createdAt default", () => {
    expect(templateSchema.safeParse({ id: "t", name: "T" }).success).toBe(false);
    expect(templateSchema.parse({ id: "t", name: "T", style: {}, category: "x" })).toEqual({
      id: "t", name: "T", style: defaultStyle(), builtin: false, createdAt: 0,
    });
    expect(templateSchema.safeParse({ id: "t", name: "T", style: {}, builtin: "no" }).success).toBe(false);
  });
  it("the default style has the documented values", () => {
    const s = styleSchema.parse({});
    expect(s.palette).toEqual(["#24B1B1", "#FFE2AF", "#E37434"]);
    expect(s.text).toMatchObject({ font: "Kantumruy Pro", weight: 600, size: 54, lineHeight: 1.8, idleOpacity: 0.4, romanFont: null });
    expect(s.background).toMatchObject({ blur: 40, dim: 0.6, videoDim: 0.3, useMedia: true });
    expect(s.intro).toMatchObject({ size: 1.9, artistSize: 0.75, artistOpacity: 0.6, fill: "auto" });
    expect(s.effects).toMatchObject({ ambience: true, lightning: false, countdown: true, ball: false });
  });
});
