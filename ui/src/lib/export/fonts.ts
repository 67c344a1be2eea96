// The fonts an exported frame of a style needs loaded before the first one
// is drawn: the lyric font at the lyric size, the romanized line's font when
// that line shows, and the intro title's own family when it has one.
import type { Style } from "../model/schema";
import { styleFaces } from "../render/fonts";

const KHMER_SAMPLE = "ក្ញុំ Aa";

export const exportFonts = (style: Style): [font: string, sample?: string][] => styleFaces(style, style.text.size, KHMER_SAMPLE);
