// The lyric frame renderer: KaraokeRenderer and the pieces callers need
// (font strings to load before drawing, the row records, the seeded random).
export { KaraokeRenderer, type Placed, type RendererOptions } from "./renderer";
export { lyricFont, introFont, romanLineFont, familyList } from "./fonts";
export type { LyricRow, Glyph, RomanRow, VisWindow } from "./rows";
export type { Hop } from "./hops";
export { Mulberry32, mulberry32 } from "./random";
export { clamp01, easeOut } from "./shared";
export type { Scene, FrameContext, Ctx2D } from "./frame";
