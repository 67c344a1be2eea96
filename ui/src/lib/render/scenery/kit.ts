// Small drawing helpers the backgrounds, effects and visualizers share:
// clamping and easing, the seeded Mulberry32 generator, style colours as
// rgba() strings, the palette ramp, and the font strings of a style.
import type { Style } from "@/lib/model/schema";

export function clamp01(x: number): number {
  return x < 0 ? 0 : x > 1 ? 1 : x;
}

export function easeOut(x: number): number {
  const c = 1 - clamp01(x);
  return 1 - c * c * c;
}

/** A number that is finite, else 0: bad input never reaches a canvas call that throws on NaN. */
export function finite(x: number): number {
  return Number.isFinite(x) ? x : 0;
}

/** The Mulberry32 generator; `reset` reseeds it, so one object serves a whole renderer. */
export class Mulberry32 {
  private state = 0;
  constructor(seed = 0) {
    this.reset(seed);
  }
  reset(seed: number): this {
    this.state = seed >>> 0;
    return this;
  }
  next(): number {
    this.state = (this.state + 1831565813) | 0;
    let z = this.state;
    z = Math.imul(z ^ (z >>> 15), z | 1);
    z ^= z + Math.imul(z ^ (z >>> 7), z | 61);
    return ((z ^ (z >>> 14)) >>> 0) / 4294967296;
  }
}

export function mulberry32(seed: number): () => number {
  const g = new Mulberry32(seed);
  return () => g.next();
}

const rgbCache = new Map<string, readonly [number, number, number]>();

/** "#rrggbb" as three integers (black when unreadable). */
export function hexToRgb(hex: string): readonly [number, number, number] {
  let rgb = rgbCache.get(hex);
  if (!rgb) {
    const n = Number.parseInt(hex.slice(1, 7), 16);
    rgb = Number.isFinite(n) && /^#[0-9a-fA-F]{6}$/.test(hex) ? [(n >> 16) & 255, (n >> 8) & 255, n & 255] : [0, 0, 0];
    rgbCache.set(hex, rgb);
  }
  return rgb;
}

/** A style colour at an opacity, as a CSS rgba() colour. */
export function rgba(hex: string, alpha: number): string {
  const [r, g, b] = hexToRgb(hex);
  return `rgba(${r}, ${g}, ${b}, ${finite(alpha)})`;
}

/** The palette as a three-stop ramp: p = 0 the first colour, 0.5 the second, 1 the third. */
export function makeRampAt(palette: readonly string[]): (p: number, alpha?: number) => string {
  const c = [0, 1, 2].map((i) => hexToRgb(palette[i] ?? "#000000"));
  return (p: number, alpha = 1) => {
    const s = clamp01(finite(p)) * 2;
    const i = Math.min(1, Math.floor(s));
    const f = s - i;
    const a = c[i]!;
    const b = c[i + 1]!;
    return `rgba(${Math.round(a[0] + (b[0] - a[0]) * f)}, ${Math.round(a[1] + (b[1] - a[1]) * f)}, ${Math.round(a[2] + (b[2] - a[2]) * f)}, ${finite(alpha)})`;
  };
}

const quoted = (names: readonly (string | null | undefined)[]) =>
  [...new Set(names.filter((n): n is string => !!n && n.trim() !== ""))].map((n) => `"${n}"`).join(", ");

/** The lyric families of a style, quoted, ending in sans-serif. */
export function familyList(style: Style): string {
  return `${quoted([style.text.font, style.text.fallback, "Kantumruy Pro"])}, sans-serif`;
}

/** The title card's font at a size and weight. */
export function introFont(style: Style, px: number, weight: number = style.intro.weight): string {
  const own = style.intro.font ? `"${style.intro.font}", ` : "";
  return `${weight} ${px}px ${own}${familyList(style)}`;
}
