import { describe, expect, it, vi } from "vitest";
import { defaultStyle, type Style } from "@/lib/model/schema";
import { BUILTIN_TEMPLATES, builtinTemplate } from "./index";
import { SAMPLE_LINES, sampleLevels, sampleScene } from "./sample-scene";
import { createThumbnails, isVideoTemplate, thumbnailKey, thumbnailStyle, type ThumbnailEnv } from "./thumbnail";

describe("sample scene", () => {
  it.each([
    [0, 0.9 * 0.55],
    [1, (0.9 - 1 / 64) * (0.55 + 0.45 * Math.sin(0.7) ** 2)],
    [10, (0.9 - 10 / 64) * (0.55 + 0.45 * Math.sin(7) ** 2)],
    [57, (0.9 - 57 / 64) * (0.55 + 0.45 * Math.sin(39.9) ** 2)],
    [58, 0], // 0.9 − 58/64 < 0
    [63, 0],
  ])("bar %i is max(0, 0.9 − i/64) × (0.55 + 0.45 sin²(0.7 i))", (i, expected) => {
    expect(sampleLevels().bars[i]).toBeCloseTo(expected, 6);
  });

  it("has 64 bars, bass 0.45, kick 0.2 and no shake", () => {
    const { bars, ...rest } = sampleLevels();
    expect(bars).toHaveLength(64);
    expect(rest).toEqual({ bass: 0.45, kick: 0.2, shake: 0 });
  });

  it("holds four Khmer lines a to d, the song's title, artist and 100 s, no analysis or image", () => {
    const scene = sampleScene(defaultStyle(), true, 640, 360);
    expect(scene.lines.map((l) => [l.id, l.words.map((w) => w.text).join(" ")])).toEqual([
      ["a", "យប់ នេះ"],
      ["b", "ផ្កាយ ភ្លឺ ពេញ មេឃ ខៀវ"],
      ["c", "បេះដូង នៅ តែ នឹក អូន"],
      ["d", "រហូត ដល់ ថ្ងៃ រះ"],
    ]);
    expect(SAMPLE_LINES[1]!.words.map((w) => [w.start, w.end])).toEqual([[0.5, 1], [1, 1.35], [1.35, 1.7], [1.7, 2.2], [2.2, 2.8]]);
    expect(scene).toMatchObject({ width: 640, height: 360, title: "Song Title", artist: "Artist", duration: 100, analysis: null, image: null, mode: "video" });
    expect(sampleScene(defaultStyle(), false, 640, 360).mode).toBe("audio");
  });
});

describe("video templates", () => {
  it.each([
    ["builtin:blue-story", false],
    ["builtin:mono", false],
    ["builtin:cinema", true],
    ["builtin:pop", true],
    ["builtin:karaoke-box", true],
  ])("%s is drawn as video: %s", (id, video) => {
    expect(isVideoTemplate(builtinTemplate(id)!)).toBe(video);
  });

  it("counts 12 video templates among the built-ins; a user template (no category) is audio", () => {
    expect(BUILTIN_TEMPLATES.filter(isVideoTemplate)).toHaveLength(12);
    const mine = { ...builtinTemplate("builtin:pop")!, id: "t1", builtin: false, category: undefined };
    expect(isVideoTemplate(mine)).toBe(false);
  });

  it("draws with the title card off and leaves the template's style alone", () => {
    const style = builtinTemplate("builtin:blue-story")!.style;
    expect(style.effects.intro).toBe(true);
    expect(thumbnailStyle(style).effects).toEqual({ ...style.effects, intro: false });
    expect(style.effects.intro).toBe(true);
  });
});

describe("thumbnail cache", () => {
  const blue = () => structuredClone(builtinTemplate("builtin:blue-story")!.style) as Style;

  it.each([
    ["the same style text, same kind", blue(), false, true],
    ["the same style, video kind", blue(), true, false],
    ["another colour", { ...blue(), palette: ["#000000", "#ffffff", "#ff0000"] }, false, false],
  ])("key: %s → shared %s", (_name, other, video, shared) => {
    expect(thumbnailKey(blue(), false) === thumbnailKey(other, video)).toBe(shared);
  });

  function fakeEnv() {
    const env = {
      fonts: [] as string[],
      ensureFont: vi.fn(async (font: string) => void env.fonts.push(font)),
      draw: vi.fn((style: Style, video: boolean) => `data:image/jpeg;${video ? "v" : "a"}:${style.palette[0]}`),
      yieldTask: () => Promise.resolve(),
    } satisfies ThumbnailEnv & { fonts: string[] };
    return env;
  }

  it("draws once per key, sharing a draw in progress, after loading the lyric font at 40 px", async () => {
    const env = fakeEnv();
    const thumbs = createThumbnails(env);
    const style = blue();
    expect(thumbs.cached(style, false)).toBeNull();
    const [a, b] = await Promise.all([thumbs.get(style, false), thumbs.get(blue(), false)]);
    expect(a).toBe(b);
    expect(env.draw).toHaveBeenCalledTimes(1);
    expect(env.fonts).toEqual([`${style.text.weight} 40px "Kantumruy Pro", sans-serif`]);
    expect(thumbs.cached(blue(), false)).toBe(a);
    await thumbs.get(style, true);
    expect(env.draw).toHaveBeenCalledTimes(2);
    expect(thumbs.drawn()).toBe(2);
  });

  it("keeps no failed drawing: the next request draws again", async () => {
    const env = fakeEnv();
    env.draw.mockImplementationOnce(() => {
      throw new Error("no canvas");
    });
    const thumbs = createThumbnails(env);
    await expect(thumbs.get(blue(), false)).rejects.toThrow("no canvas");
    expect(thumbs.cached(blue(), false)).toBeNull();
    await expect(thumbs.get(blue(), false)).resolves.toMatch(/^data:image\/jpeg/);
  });
});
