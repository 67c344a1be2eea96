// CSS font shorthands for the lyrics, the title card and the romanized line.
// Callers load these fonts before drawing; the renderer sets them on its context.
import type { Style } from "@/lib/model/schema";

const quoted = (names: (string | null | undefined)[]): string =>
  [...new Set(names.filter((n): n is string => !!n && n.trim() !== ""))].map((n) => `"${n}"`).join(", ");

export function familyList(style: Style): string {
  return `${quoted([style.text.font, style.text.fallback, "Kantumruy Pro"])}, sans-serif`;
}

export function lyricFont(style: Style, px: number): string {
  return `${style.text.weight} ${px}px ${familyList(style)}`;
}

export function introFont(style: Style, px: number, weight: number = style.intro.weight): string {
  const own = style.intro.font ? `"${style.intro.font}", ` : "";
  return `${weight} ${px}px ${own}${familyList(style)}`;
}

export function romanLineFont(style: Style, px: number): string {
  const italic = style.text.romanItalic ? "italic " : "";
  const names = quoted([style.text.romanFont, "Figtree Variable", "Kantumruy Pro"]);
  return `${italic}${style.text.romanWeight} ${px}px ${names}, sans-serif`;
}

/**
 * The faces a frame of `style` needs before its text is laid out, at `px`:
 * the lyric font and the intro title's own family (with `sample`, or the
 * loader's own text without one), and the romanized line's font when it
 * shows (with "Aa").
 */
export function styleFaces(style: Style, px: number, sample?: string): [font: string, sample?: string][] {
  const withSample = (font: string): [string, string?] => (sample === undefined ? [font] : [font, sample]);
  const fonts = [withSample(lyricFont(style, px))];
  if (style.text.roman) fonts.push([romanLineFont(style, px), "Aa"]);
  if (style.intro.font) fonts.push(withSample(introFont(style, px)));
  return fonts;
}
