// Font families the page knows by name.

/** The twelve lyric families shipped with the page, in the font picker's order. */
export const WEB_LYRIC_FONTS = [
  "Kantumruy Pro",
  "Noto Sans Khmer",
  "Noto Serif Khmer",
  "Battambang",
  "Hanuman",
  "Siemreap",
  "Koulen",
  "Moul",
  "Bayon",
  "Dangrek",
  "Kdam Thmor Pro",
  "Fasthand",
] as const;
export type WebLyricFont = (typeof WEB_LYRIC_FONTS)[number];

/** Prefix of the family name a font picker preview face is registered under. */
export const PREVIEW_PREFIX = "vnk-preview-";

export const BODY_FAMILIES = `"Figtree Variable", "Inter Khmer Looped", sans-serif`;
export const HEADING_FAMILIES = `"Merriweather Variable", "Inter Khmer Loopless", serif`;
export const MONO_FAMILIES = `"JetBrains Mono Variable", ui-monospace, Menlo, monospace`;
