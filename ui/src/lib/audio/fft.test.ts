import { describe, expect, it } from "vitest";
import { Fft, RealFft } from "./fft";

function dft(x: Float64Array): { re: Float64Array; im: Float64Array } {
  const n = x.length;
  const re = new Float64Array(n);
  const im = new Float64Array(n);
  for (let k = 0; k < n; k++) {
    for (let t = 0; t < n; t++) {
      const a = (-2 * Math.PI * k * t) / n;
      re[k] = re[k]! + x[t]! * Math.cos(a);
      im[k] = im[k]! + x[t]! * Math.sin(a);
    }
  }
  return { re, im };
}

describe("Fft", () => {
  it.each([1, 2, 8, 64, 2048])("matches a direct DFT at size %i", (n) => {
    let seed = n;
    const x = Float64Array.from({ length: n }, () => ((seed = (seed * 16807) % 2147483647) / 2147483647) * 2 - 1);
    const re = Float64Array.from(x);
    const im = new Float64Array(n);
    new Fft(n).forward(re, im);
    const want = dft(x);
    for (let k = 0; k < n; k++) {
      expect(re[k]).toBeCloseTo(want.re[k]!, 8);
      expect(im[k]).toBeCloseTo(want.im[k]!, 8);
    }
  });

  it("puts a cosine of bin 5 into bins 5 and N − 5 with the kernel's sign", () => {
    const n = 64;
    const re = Float64Array.from({ length: n }, (_, t) => Math.sin((2 * Math.PI * 5 * t) / n));
    const im = new Float64Array(n);
    new Fft(n).forward(re, im);
    // sin = (e^{iωt} − e^{−iωt}) / 2i: bin 5 holds −N/2·i, bin N − 5 holds +N/2·i.
    expect(im[5]).toBeCloseTo(-n / 2, 9);
    expect(im[n - 5]).toBeCloseTo(n / 2, 9);
    expect(Math.abs(re[5]!)).toBeLessThan(1e-9);
  });

  it.each([0, 3, 100])("refuses size %i", (n) => {
    expect(() => new Fft(n)).toThrow(/power of two/);
  });
});

describe("RealFft", () => {
  it.each([2, 4, 16, 2048])("matches a direct DFT on bins 0 to N / 2 at size %i", (n) => {
    let seed = n + 1;
    const x = Float64Array.from({ length: n }, () => ((seed = (seed * 16807) % 2147483647) / 2147483647) * 2 - 1);
    const re = new Float64Array(n / 2 + 1);
    const im = new Float64Array(n / 2 + 1);
    new RealFft(n).forward(x, re, im);
    const want = dft(x);
    for (let k = 0; k <= n / 2; k++) {
      expect(re[k]).toBeCloseTo(want.re[k]!, 8);
      expect(im[k]).toBeCloseTo(want.im[k]!, 8);
    }
  });
});
