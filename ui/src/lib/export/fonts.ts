// The fonts an exported frame of a style needs loaded before the first one
// is drawn: the lyric font at the lyric size, the romanized line's font when
// that line shows, and the intro title's own family when it has one.
import type { Style } from "../model/schema";
import { introFont, lyricFont, romanLineFont } from "../render/fonts";

const KHMER_SAMPLE = "ក្ញុំ Aa";

export function exportFonts(style: Style): [font: string, sample?: string][] {
  const fonts: [string, string?][] = [[lyricFont(style, style.text.size), KHMER_SAMPLE]];
  if (style.text.roman) fonts.push([romanLineFont(style, style.text.size), "Aa"]);
  if (style.intro.font) fonts.push([introFont(style, style.text.size), KHMER_SAMPLE]);
  return fonts;
}
