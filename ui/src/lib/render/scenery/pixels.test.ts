import { describe, expect, it } from "vitest";
import { blurPixels, boxRadii, grayscalePixels } from "./pixels";

function image(w: number, h: number, fill: (x: number, y: number) => [number, number, number, number]) {
  const data = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) data.set(fill(x, y), (y * w + x) * 4);
  return { data, width: w, height: h };
}
const at = (px: ReturnType<typeof image>, x: number, y: number) => [...px.data.subarray((y * px.width + x) * 4, (y * px.width + x) * 4 + 4)];

describe("blur", () => {
  it.each([1, 2.5, 4, 10, 40])("three boxes for sigma %f have about its variance", (sigma) => {
    const variance = boxRadii(sigma).reduce((s, r) => s + ((2 * r + 1) ** 2 - 1) / 12, 0);
    expect(Math.sqrt(variance)).toBeGreaterThan(sigma * 0.8);
    expect(Math.sqrt(variance)).toBeLessThan(sigma * 1.15 + 0.5);
  });

  it("spreads a square evenly each way, keeping its light", () => {
    const px = image(41, 41, (x, y) => (Math.abs(x - 20) <= 2 && Math.abs(y - 20) <= 2 ? [255, 255, 255, 255] : [0, 0, 0, 255]));
    blurPixels(px, 3);
    let sum = 0;
    for (let i = 0; i < px.data.length; i += 4) sum += px.data[i]!;
    expect(Math.abs(sum - 25 * 255) / (25 * 255)).toBeLessThan(0.03); // rounding of many faint pixels
    expect(at(px, 17, 20)).toEqual(at(px, 23, 20));
    expect(at(px, 20, 17)).toEqual(at(px, 20, 23));
    expect(at(px, 20, 17)).toEqual(at(px, 17, 20));
    expect(at(px, 20, 20)[0]).toBeGreaterThan(at(px, 22, 20)[0]!);
    expect(at(px, 10, 10)).toEqual([0, 0, 0, 255]);
  });

  it("treats the outside as transparent and keeps colour where alpha is low (premultiplied)", () => {
    const px = image(30, 10, (x) => (x < 15 ? [200, 40, 10, 255] : [0, 255, 0, 0]));
    blurPixels(px, 2);
    // No green bleeds out of the transparent half, and the edge of the frame fades.
    const edge = at(px, 17, 5);
    expect(edge[1]).toBe(40);
    expect(edge[3]).toBeGreaterThan(0);
    expect(at(px, 0, 5)[3]).toBeLessThan(255);
    expect(at(px, 7, 5)).toEqual([200, 40, 10, 255]);
  });

  it.each([0, -1, Number.NaN])("a sigma of %f leaves the pixels alone", (sigma) => {
    const px = image(4, 4, (x, y) => [x * 60, y * 60, 7, 255]);
    const before = [...px.data];
    blurPixels(px, sigma);
    expect([...px.data]).toEqual(before);
  });
});

describe("grayscale", () => {
  it.each([
    [[255, 0, 0, 255], 54],
    [[0, 255, 0, 255], 182],
    [[0, 0, 255, 255], 18],
    [[255, 255, 255, 128], 255],
  ])("%j becomes grey %i, alpha kept", (rgba, grey) => {
    const px = image(1, 1, () => rgba as [number, number, number, number]);
    grayscalePixels(px);
    expect(at(px, 0, 0)).toEqual([grey, grey, grey, rgba[3]]);
  });
});
