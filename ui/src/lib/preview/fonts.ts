// The faces the preview loads before laying lyrics out: the lyric font, the
// romanized line's (when on) and the title's own (when set), at 40 pixels.
import type { Style } from "@/lib/model/schema";
import { introFont, lyricFont, romanLineFont } from "@/lib/render/fonts";

export const FONT_PROBE_PX = 40;

/** [font string, sample text or undefined for the loader's own]. */
export function previewFonts(style: Style): [string, string?][] {
  const fonts: [string, string?][] = [[lyricFont(style, FONT_PROBE_PX)]];
  if (style.text.roman) fonts.push([romanLineFont(style, FONT_PROBE_PX), "Aa"]);
  if (style.intro.font) fonts.push([introFont(style, FONT_PROBE_PX)]);
  return fonts;
}
