import { describe, expect, it } from "vitest";
import { defaultStyle } from "@/lib/model/schema";
import { Ramp, clamp01, easeOut, hexRgb, luminance, withAlpha } from "./shared";
import { Mulberry32, mulberry32 } from "./random";
import { familyList, introFont, lyricFont, romanLineFont } from "./fonts";

describe("easing and colours", () => {
  it.each([
    [-1, 0],
    [0, 0],
    [0.5, 0.875],
    [1, 1],
    [2, 1],
  ])("easeOut(%s) = %s", (x, y) => expect(easeOut(x)).toBeCloseTo(y, 12));

  it("clamps and reads colours", () => {
    expect([clamp01(-2), clamp01(0.3), clamp01(7)]).toEqual([0, 0.3, 1]);
    expect(hexRgb("#24B1b1")).toEqual([36, 177, 177]);
    expect(hexRgb("nonsense")).toEqual([0, 0, 0]);
    expect(withAlpha("#ff8000", 0.5)).toBe("rgba(255, 128, 0, 0.5)");
  });

  it.each([
    ["#ffffff", 1],
    ["#000000", 0],
    ["#ff0000", 0.2126],
    ["#00ff00", 0.7152],
  ])("luminance of %s is %s", (c, l) => expect(luminance(c)).toBeCloseTo(l, 10));

  it("ramps through the three palette colours", () => {
    const ramp = new Ramp(["#000000", "#808080", "#ffffff"]);
    expect(ramp.at(0)).toBe("rgba(0, 0, 0, 1)");
    expect(ramp.at(0.25)).toBe("rgba(64, 64, 64, 1)");
    expect(ramp.at(0.5, 0.9)).toBe("rgba(128, 128, 128, 0.9)");
    expect(ramp.at(0.75)).toBe("rgba(192, 192, 192, 1)");
    expect(ramp.at(1)).toBe("rgba(255, 255, 255, 1)");
    expect(ramp.at(-3)).toBe("rgba(0, 0, 0, 1)");
    expect(ramp.at(Number.NaN)).toBe("rgba(0, 0, 0, 1)");
    // The same colour is the same string object: nothing is built twice.
    expect(ramp.at(0.3, 0.5)).toBe(ramp.at(0.3, 0.5));
  });
});

describe("seeded random numbers", () => {
  // Worked out independently from the generator's definition (big-integer arithmetic).
  it.each([
    [0, [0.26642920868471265, 0.0003297457005828619, 0.2232720274478197]],
    [7, [0.011704753153026104, 0.06195825757458806, 0.97690763277933]],
    [13, [0.5663226493634284, 0.36011716164648533, 0.0705908453091979]],
    [20260807, [0.3797958353534341, 0.175841050921008, 0.7595339063555002]],
  ])("seed %s gives its golden values", (seed, values) => {
    const next = mulberry32(seed);
    expect([next(), next(), next()]).toEqual(values);
    const g = new Mulberry32(99);
    g.next();
    g.reseed(seed);
    expect(g.next()).toBe(values[0]);
  });

  it("stays in [0, 1)", () => {
    const g = new Mulberry32(4242);
    let lo = 1;
    let hi = 0;
    for (let i = 0; i < 10000; i++) {
      const v = g.next();
      lo = Math.min(lo, v);
      hi = Math.max(hi, v);
    }
    expect(lo).toBeGreaterThanOrEqual(0);
    expect(hi).toBeLessThan(1);
    expect(hi - lo).toBeGreaterThan(0.99);
  });
});

describe("font strings", () => {
  it("lists the lyric families without repeats, ending in sans-serif", () => {
    const s = defaultStyle();
    expect(familyList(s)).toBe('"Kantumruy Pro", sans-serif');
    s.text.font = "Moul";
    s.text.fallback = "Hanuman";
    s.text.weight = 700;
    expect(lyricFont(s, 54)).toBe('700 54px "Moul", "Hanuman", "Kantumruy Pro", sans-serif');
    s.text.fallback = "";
    expect(lyricFont(s, 10.5)).toBe('700 10.5px "Moul", "Kantumruy Pro", sans-serif');
  });

  it("puts the intro font first and takes its weight", () => {
    const s = defaultStyle();
    expect(introFont(s, 100)).toBe('700 100px "Kantumruy Pro", sans-serif');
    s.intro.font = "Koulen";
    expect(introFont(s, 40, 500)).toBe('500 40px "Koulen", "Kantumruy Pro", sans-serif');
  });

  it("builds the romanized line font", () => {
    const s = defaultStyle();
    expect(romanLineFont(s, 30)).toBe('700 30px "Figtree Variable", "Kantumruy Pro", sans-serif');
    s.text.romanItalic = true;
    s.text.romanFont = "Merriweather Variable";
    s.text.romanWeight = 500;
    expect(romanLineFont(s, 30)).toBe('italic 500 30px "Merriweather Variable", "Figtree Variable", "Kantumruy Pro", sans-serif');
  });
});
