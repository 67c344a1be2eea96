import { describe, expect, it } from "vitest";
import { defaultStyle, readStyle } from "@/lib/model/schema";
import {
  BUILTIN_TEMPLATES, CATEGORY_LABELS, TEMPLATE_CATEGORIES, builtinTemplate, defaultTemplate,
} from "./index";

const count = (category: string) => BUILTIN_TEMPLATES.filter((t) => t.category === category).length;

describe("built-in templates", () => {
  it("are 28 in five categories, split 12/4/3/2/7, ids unique and in gallery order", () => {
    expect(BUILTIN_TEMPLATES).toHaveLength(28);
    expect(TEMPLATE_CATEGORIES.map(count)).toEqual([12, 4, 3, 2, 7]);
    expect(TEMPLATE_CATEGORIES.map((c) => CATEGORY_LABELS[c])).toEqual(["Visualizer", "Minimal", "Cinematic", "Social", "Video"]);
    expect(new Set(BUILTIN_TEMPLATES.map((t) => t.id)).size).toBe(28);
    // Categories appear in one run each, in display order.
    const runs = BUILTIN_TEMPLATES.map((t) => t.category).filter((c, i, all) => c !== all[i - 1]);
    expect(runs).toEqual([...TEMPLATE_CATEGORIES]);
    expect(BUILTIN_TEMPLATES[0]!.id).toBe("builtin:blue-story");
    expect(BUILTIN_TEMPLATES.at(-1)!.id).toBe("builtin:clean");
  });

  it.each(BUILTIN_TEMPLATES.map((t) => [t.id, t] as const))("%s is complete and passes the style schema unchanged", (_id, t) => {
    expect(readStyle(t.style)).toEqual(t.style);
    expect(t.builtin).toBe(true);
    expect(t.createdAt).toBe(0);
    expect(t.id).toMatch(/^builtin:[a-z-]+$/);
    expect(t.name.length).toBeGreaterThan(0);
    expect(t.blurb.length).toBeGreaterThan(0);
  });

  it.each([
    ["builtin:blue-story", (s: ReturnType<typeof defaultStyle>) => s, defaultStyle()],
    ["builtin:pop", (s: ReturnType<typeof defaultStyle>) => [s.text.highlight, s.visualizer.size, s.text.layout], ["wipe", 1, "word"]],
    ["builtin:thunder", (s: ReturnType<typeof defaultStyle>) => s.effects, { ...defaultStyle().effects, lightning: true, vignette: true }],
    ["builtin:thunder", (s: ReturnType<typeof defaultStyle>) => [s.background.color, s.background.color2, s.visualizer.kind], ["#04060d", "#000000", "ring"]],
    ["builtin:noir", (s: ReturnType<typeof defaultStyle>) => [s.background.mono, s.background.blur, s.effects.letterbox, s.effects.pulse], [true, 10, true, false]],
    ["builtin:night-sky", (s: ReturnType<typeof defaultStyle>) => [s.palette, s.text.font, s.text.fallback], [["#7AA2FF", "#FFFFFF", "#F3D9A4"], "Noto Serif Khmer", null]],
    ["builtin:vcd-romanized", (s: ReturnType<typeof defaultStyle>) => [s.text.roman, s.text.romanScale, s.text.romanIdle, s.text.sungStroke], [true, 0.5, "#FFE14D", "#FFFFFF"]],
    ["builtin:sing-along", (s: ReturnType<typeof defaultStyle>) => [s.visualizer.kind, s.effects.ball, s.background.blur], ["badge", true, 0]],
  ] as const)("%s has the values of its table row", (id, pick, expected) => {
    const t = builtinTemplate(id);
    expect(t).not.toBeNull();
    expect(pick(t!.style)).toEqual(expected);
  });

  it.each([
    ["audio", "builtin:blue-story", "Blue Story"],
    ["video", "builtin:karaoke-box", "Karaoke Box"],
  ] as const)("a new %s project starts from %s", (mode, id, name) => {
    const t = defaultTemplate(mode);
    expect([t.id, t.name]).toEqual([id, name]);
  });

  it("cannot be changed in place by a caller", () => {
    const t = builtinTemplate("builtin:blue-story")!;
    expect(() => {
      (t.style.text as { size: number }).size = 99;
    }).toThrow();
    expect(builtinTemplate("nope")).toBeNull();
  });
});
