// The page's enumerations, members in their fixed order.
export const VISUALIZER_KINDS = [
  "ring", "bars", "wave", "orb", "line", "pulse", "dots", "blocks",
  "halo", "constellation", "ribbon", "rain", "horizon", "badge", "none",
] as const;
export const LAYOUTS = ["scroll", "classic", "duet", "single", "reveal", "word"] as const;
export const HIGHLIGHTS = ["wipe", "fade", "pop", "box", "underline"] as const;
export const H_ALIGNS = ["left", "center", "right"] as const;
export const V_PLACES = ["top", "center", "bottom"] as const;
export const ASPECTS = ["landscape", "square", "portrait"] as const;
export const ROMAN_CASES = ["none", "lower", "upper", "title", "sentence"] as const;
export const INTRO_FILLS = ["auto", "palette", "solid"] as const;
export const MODES = ["audio", "video"] as const;
export const AUDIO_TRACKS = ["original", "instrumental"] as const;
export const ALIGN_SOURCES = ["vocals", "mix"] as const;

export type VisualizerKind = (typeof VISUALIZER_KINDS)[number];
export type Layout = (typeof LAYOUTS)[number];
export type Highlight = (typeof HIGHLIGHTS)[number];
export type HAlign = (typeof H_ALIGNS)[number];
export type VPlace = (typeof V_PLACES)[number];
export type Aspect = (typeof ASPECTS)[number];
export type RomanCase = (typeof ROMAN_CASES)[number];
export type IntroFill = (typeof INTRO_FILLS)[number];
export type Mode = (typeof MODES)[number];
export type AudioTrack = (typeof AUDIO_TRACKS)[number];
export type AlignSource = (typeof ALIGN_SOURCES)[number];

/** Width divided by height of each aspect. */
export const ASPECT_RATIO: Record<Aspect, number> = {
  landscape: 16 / 9,
  square: 1,
  portrait: 9 / 16,
};
