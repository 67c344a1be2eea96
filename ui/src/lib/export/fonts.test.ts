import { describe, expect, it } from "vitest";
import { sampleProject } from "../model/fixtures";
import type { Style } from "../model/schema";
import { exportFonts } from "./fonts";

const style = (text: Partial<Style["text"]>, intro: Partial<Style["intro"]> = {}): Style => {
  const s = sampleProject().style;
  return { ...s, text: { ...s.text, ...text }, intro: { ...s.intro, ...intro } };
};

describe("the fonts an export loads", () => {
  it.each([
    ["lyrics only", style({ roman: false, size: 72 }, { font: null }), 1, /72px/],
    ["with the romanized line", style({ roman: true, size: 60 }, { font: null }), 2, /60px/],
    ["with the intro's own family", style({ roman: true }, { font: "Moul" }), 3, /"Moul"/],
  ] as const)("%s", (_, s, count, last) => {
    const fonts = exportFonts(s);
    expect(fonts).toHaveLength(count);
    expect(fonts[0]![0]).toContain(`${s.text.size}px`);
    expect(fonts.at(-1)![0]).toMatch(last);
  });
});
