// The faces the preview loads before laying lyrics out: the lyric font, the
// romanized line's (when on) and the title's own (when set), at 40 pixels.
import type { Style } from "@/lib/model/schema";
import { styleFaces } from "@/lib/render/fonts";

export const FONT_PROBE_PX = 40;

/** [font string, sample text or undefined for the loader's own]. */
export const previewFonts = (style: Style): [string, string?][] => styleFaces(style, FONT_PROBE_PX);
