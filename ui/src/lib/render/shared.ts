// Small pieces every part of the frame uses: clamping and easing, style
// colours as channel triples, rgba() strings and luminance, and the palette
// ramp with its colour strings cached so drawing a frame builds none anew.

export type Rgb = readonly [number, number, number];

export const clamp01 = (x: number): number => Math.min(1, Math.max(0, x));

/** 1 − (1 − x)³ on the clamped x: fast at first, settling at 1. */
export function easeOut(x: number): number {
  const v = 1 - clamp01(x);
  return 1 - v * v * v;
}

/** "#rrggbb" as three integers; anything else reads as black. */
export function hexRgb(color: string): Rgb {
  const n = /^#[0-9a-fA-F]{6}$/.test(color) ? Number.parseInt(color.slice(1), 16) : 0;
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function rgba(c: Rgb, alpha: number): string {
  return `rgba(${c[0]}, ${c[1]}, ${c[2]}, ${alpha})`;
}

/** A style colour at an opacity, as a CSS colour. */
export const withAlpha = (color: string, alpha: number): string => rgba(hexRgb(color), alpha);

export function luminance(color: string): number {
  const [r, g, b] = hexRgb(color);
  return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
}

/** The three palette colours as one ramp: 0 the first, 0.5 the second, 1 the third. */
export class Ramp {
  private readonly stops: Rgb[];
  private readonly strings = new Map<number, string>();

  constructor(palette: readonly string[]) {
    const first = hexRgb(palette[0] ?? "#000000");
    this.stops = [first, hexRgb(palette[1] ?? palette[0] ?? "#000000"), hexRgb(palette[2] ?? palette[0] ?? "#000000")];
  }

  stop(i: number): Rgb {
    return this.stops[i] as Rgb;
  }

  /** The ramp's colour at p with an opacity; strings are kept, so repeated calls build nothing. */
  at(p: number, alpha = 1): string {
    const s = clamp01(Number.isFinite(p) ? p : 0) * 2;
    const i = Math.min(1, Math.floor(s));
    const f = s - i;
    const a = this.stops[i] as Rgb;
    const b = this.stops[i + 1] as Rgb;
    const r = Math.round(a[0] + (b[0] - a[0]) * f);
    const g = Math.round(a[1] + (b[1] - a[1]) * f);
    const bl = Math.round(a[2] + (b[2] - a[2]) * f);
    const al = Math.round(clamp01(alpha) * 1000);
    const key = ((r * 256 + g) * 256 + bl) * 1001 + al;
    let out = this.strings.get(key);
    if (out === undefined) {
      if (this.strings.size > 4096) this.strings.clear();
      out = `rgba(${r}, ${g}, ${bl}, ${al / 1000})`;
      this.strings.set(key, out);
    }
    return out;
  }
}
