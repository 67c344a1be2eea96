import { describe, expect, it } from "vitest";
import { hexDigits, hexToHsv, hsvToHex, readHexInput, readPercent } from "./color";

describe("HSV conversion", () => {
  it.each([
    ["#ff0000", 0, 1, 1],
    ["#00ff00", 120, 1, 1],
    ["#0000ff", 240, 1, 1],
    ["#ff00ff", 300, 1, 1],
    ["#000000", 0, 0, 0],
    ["#ffffff", 0, 0, 1],
    ["#808080", 0, 0, 128 / 255],
  ])("%s", (hex, h, s, v) => {
    const hsv = hexToHsv(hex);
    expect(hsv.h).toBeCloseTo(h, 6);
    expect(hsv.s).toBeCloseTo(s, 6);
    expect(hsv.v).toBeCloseTo(v, 6);
    expect(hsvToHex(hsv)).toBe(hex);
  });
  it.each(["#24b1b1", "#ffe2af", "#e37434", "#013e70", "#123456", "#fedcba"])("%s round-trips", (hex) => {
    expect(hsvToHex(hexToHsv(hex))).toBe(hex);
  });
  it("reads upper-case digits", () => {
    expect(hsvToHex(hexToHsv("#E37434"))).toBe("#e37434");
  });
  it("value 0 gives black whatever the hue", () => {
    expect(hsvToHex({ h: 200, s: 1, v: 0 })).toBe("#000000");
  });
});

describe("typed colours and opacity", () => {
  it.each([
    ["ABC", "#aabbcc"],
    ["#abc", "#aabbcc"],
    ["E37434", "#e37434"],
    [" e3-74-34 ", "#e37434"],
    ["ABCDE", null],
    ["xyz", null],
    ["", null],
    ["1234567", null],
  ])("%j → %j", (text, out) => {
    expect(readHexInput(text)).toBe(out);
  });
  it("shows six upper-case digits", () => {
    expect(hexDigits("#e37434")).toBe("E37434");
  });
  it.each([
    [150, 1],
    [-5, 0],
    [45.6, 0.46],
    [null, null],
  ])("opacity %j%% → %j", (typed, out) => {
    expect(readPercent(typed)).toBe(out);
  });
});
