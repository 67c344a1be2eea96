// The design tab as data: each section's rows and, for every control, the
// style field it edits, its limits and how it writes its value. The view in
// DesignTab.tsx only draws this table, so the table is what tests read.
import { VISUALIZER_KINDS } from "@/lib/model/enums";
import type { Style, StyleGroup } from "@/lib/model/schema";
import type { FormatName } from "./format";

export interface FieldRef {
  group: StyleGroup;
  field: string;
}
const ref = (path: string): FieldRef => {
  const [group, field] = path.split(".") as [StyleGroup, string];
  return { group, field };
};

export interface Choice {
  value: string | boolean;
  label: string;
  hint?: string;
  /** An icon drawn instead of the label (the label stays the tooltip). */
  icon?: "align-left" | "align-center" | "align-right";
}

export type Control =
  | { kind: "font"; ref: FieldRef; name: string; emptyLabel?: string | ((s: Style) => string) }
  | { kind: "scrub"; ref: FieldRef; handle: "weight" | "size" | "W"; hint: string; min: number; max: number; step: number; format: FormatName }
  | { kind: "slider"; ref: FieldRef; min: number; max: number; step: number; format: FormatName }
  | { kind: "select"; ref: FieldRef; options: Choice[] }
  | { kind: "segmented"; ref: FieldRef; items: Choice[] }
  | { kind: "checkbox"; ref: FieldRef; label: string }
  | { kind: "color"; ref: FieldRef; opacity?: FieldRef; fallback?: FieldRef }
  | { kind: "palette"; index: number }
  | { kind: "note"; text: string };

/** What decides whether a row shows: the style and the project's backdrop media. */
export interface RowContext {
  style: Style;
  media: "video" | "image" | null;
}

export interface Row {
  /** The row's label; none for a full-width checkbox or note. */
  label?: string;
  controls: Control[];
  when?: (c: RowContext) => boolean;
  /** Its controls go on two lines when their labels do not fit side by side. */
  wrap?: true;
}

export interface SectionSpec {
  title: string;
  rows: Row[];
  /** Checkbox rows laid out in two columns. */
  columns?: 2;
  /** The palette section draws its colours as a bar in its header. */
  paletteBar?: boolean;
}

const weight = (path: string, hint = "Weight"): Control => ({ kind: "scrub", ref: ref(path), handle: "weight", hint, min: 100, max: 900, step: 100, format: "plain" });
const slider = (path: string, min: number, max: number, step: number, format: FormatName): Control => ({ kind: "slider", ref: ref(path), min, max, step, format });
const upTo40 = (path: string) => slider(path, 0, 40, 1, "whole");
const percentSlider = (path: string, min = 0, max = 1) => slider(path, min, max, 0.01, "percent");
const outlineWidth = (path: string): Control => ({ kind: "scrub", ref: ref(path), handle: "W", hint: "Outline width", min: 0, max: 12, step: 0.5, format: "plain" });
const checkbox = (path: string, label: string): Control => ({ kind: "checkbox", ref: ref(path), label });
const color = (path: string, extra: { opacity?: string; fallback?: string } = {}): Control => ({
  kind: "color",
  ref: ref(path),
  ...(extra.opacity ? { opacity: ref(extra.opacity) } : {}),
  ...(extra.fallback ? { fallback: ref(extra.fallback) } : {}),
});
const choices = (pairs: [string | boolean, string, string?][]): Choice[] =>
  pairs.map(([value, label, hint]) => (hint ? { value, label, hint } : { value, label }));

const PLACES = choices([["top", "Top"], ["center", "Middle"], ["bottom", "Bottom"]]);
const ALIGNS: Choice[] = [
  { value: "left", label: "Align left", icon: "align-left" },
  { value: "center", label: "Align center", icon: "align-center" },
  { value: "right", label: "Align right", icon: "align-right" },
];
const place = (group: StyleGroup): Row => ({
  label: "Place",
  wrap: true,
  controls: [
    { kind: "segmented", ref: { group, field: "position" }, items: PLACES },
    { kind: "segmented", ref: { group, field: "align" }, items: ALIGNS },
  ],
});

const VISUALIZER_LABELS: Record<(typeof VISUALIZER_KINDS)[number], string> = {
  ring: "Ring", bars: "Bars", blocks: "Blocks", line: "Line", wave: "Wave", orb: "Orb", halo: "Halo", pulse: "Pulse",
  dots: "Dots", constellation: "Stars", ribbon: "Silk", rain: "Rain", horizon: "Horizon", badge: "Badge", none: "None",
};
const VISUALIZER_ORDER = [
  "ring", "bars", "blocks", "line", "wave", "orb", "halo", "pulse", "dots", "constellation", "ribbon", "rain", "horizon", "badge", "none",
] as const;

const roman = ({ style }: RowContext) => style.text.roman;
const intro = ({ style }: RowContext) => style.effects.intro;
const visualizerOn = ({ style }: RowContext) => style.visualizer.kind !== "none";
const video = ({ media }: RowContext) => media === "video";
const image = ({ media }: RowContext) => media === "image";

export const DESIGN_SECTIONS: SectionSpec[] = [
  {
    title: "Lyrics",
    rows: [
      { label: "Font", controls: [{ kind: "font", ref: ref("text.font"), name: "Lyrics font" }] },
      { label: "Fallback", controls: [{ kind: "font", ref: ref("text.fallback"), name: "Fallback font", emptyLabel: "None" }] },
      { label: "Type", controls: [weight("text.weight"), { kind: "scrub", ref: ref("text.size"), handle: "size", hint: "Size", min: 16, max: 160, step: 1, format: "plain" }] },
      { label: "Spacing", controls: [slider("text.lineHeight", 1, 3, 0.05, "multiplier")] },
      {
        label: "Layout",
        controls: [{
          kind: "select",
          ref: ref("text.layout"),
          options: choices([
            ["scroll", "Scroll", "Rolling stack"], ["classic", "Classic", "Two lines"], ["duet", "Duet", "Staggered"],
            ["single", "Single", "One line"], ["reveal", "Reveal", "Word by word"], ["word", "Word", "Giant word"],
          ]),
        }],
      },
      place("text"),
      {
        label: "Highlight",
        controls: [{
          kind: "select",
          ref: ref("text.highlight"),
          options: choices([
            ["wipe", "Wipe", "Sweeps through"], ["fade", "Fade", "Lights up"], ["pop", "Pop", "Bounces"],
            ["box", "Box", "Highlighter"], ["underline", "Underline", "Follows voice"],
          ]),
        }],
      },
      { controls: [checkbox("text.onlyWhileSinging", "Only show lyrics while singing")] },
    ],
  },
  {
    title: "Fill",
    rows: [
      { label: "Sung", controls: [{ kind: "segmented", ref: ref("text.gradient"), items: choices([[true, "Palette"], [false, "Solid"]]) }] },
      { controls: [color("text.sung")], when: ({ style }) => !style.text.gradient },
      { label: "Unsung", controls: [color("text.idle", { opacity: "text.idleOpacity" })] },
      { label: "Outline", controls: [color("text.strokeColor"), outlineWidth("text.stroke")] },
      { label: "Sung edge", controls: [color("text.sungStroke", { fallback: "text.strokeColor" })] },
      { label: "Shadow", controls: [upTo40("text.shadow")] },
      { label: "Glow", controls: [upTo40("text.glow")] },
      { label: "Backing", controls: [percentSlider("text.plate")] },
    ],
  },
  {
    title: "Romanization",
    rows: [
      { controls: [checkbox("text.roman", "Show romanized line")] },
      { label: "Font", when: roman, controls: [{ kind: "font", ref: ref("text.romanFont"), name: "Romanized font", emptyLabel: "Figtree (default)" }] },
      { label: "Type", when: roman, wrap: true, controls: [weight("text.romanWeight"), { kind: "segmented", ref: ref("text.romanItalic"), items: choices([[false, "Regular"], [true, "Italic"]]) }] },
      { label: "Tracking", when: roman, controls: [percentSlider("text.romanTracking", -0.1, 0.5)] },
      { label: "Size", when: roman, controls: [percentSlider("text.romanScale", 0.3, 1)] },
      {
        label: "Case",
        when: roman,
        controls: [{
          kind: "select",
          ref: ref("text.romanCase"),
          options: choices([["none", "As written"], ["lower", "lowercase"], ["upper", "UPPERCASE"], ["title", "Title-Case"], ["sentence", "Sentence-case"]]),
        }],
      },
      { label: "Unsung", when: roman, controls: [color("text.romanIdle", { fallback: "text.idle" })] },
    ],
  },
  {
    title: "Intro title",
    rows: [
      { controls: [checkbox("effects.intro", "Play intro & outro")] },
      { label: "Font", when: intro, controls: [{ kind: "font", ref: ref("intro.font"), name: "Title font", emptyLabel: (s) => `${s.text.font} (lyrics)` }] },
      {
        label: "Title",
        when: intro,
        controls: [weight("intro.weight", "Title weight"), { kind: "scrub", ref: ref("intro.size"), handle: "size", hint: "Title size (× lyrics)", min: 0.5, max: 4, step: 0.1, format: "multiplier" }],
      },
      {
        label: "Artist",
        when: intro,
        controls: [weight("intro.artistWeight", "Artist weight"), { kind: "scrub", ref: ref("intro.artistSize"), handle: "size", hint: "Artist size (× lyrics)", min: 0.2, max: 2, step: 0.05, format: "multiplier" }],
      },
      { ...place("intro"), when: intro },
      { label: "Tracking", when: intro, controls: [percentSlider("intro.tracking", -0.1, 0.5)] },
      { when: intro, controls: [checkbox("intro.uppercase", "Uppercase")] },
      { label: "Title fill", when: intro, controls: [{ kind: "segmented", ref: ref("intro.fill"), items: choices([["auto", "Lyrics"], ["palette", "Palette"], ["solid", "Solid"]]) }] },
      { when: (c) => intro(c) && c.style.intro.fill === "solid", controls: [color("intro.color")] },
      { label: "Artist fill", when: intro, controls: [color("intro.artistColor", { opacity: "intro.artistOpacity", fallback: "text.idle" })] },
      { label: "Outline", when: intro, controls: [color("intro.strokeColor", { fallback: "text.strokeColor" }), outlineWidth("intro.stroke")] },
      { label: "Shadow", when: intro, controls: [upTo40("intro.shadow")] },
      { label: "Glow", when: intro, controls: [upTo40("intro.glow")] },
    ],
  },
  {
    title: "Palette",
    paletteBar: true,
    rows: ["Low", "Mid", "High"].map((label, index) => ({ label, controls: [{ kind: "palette", index }] })),
  },
  {
    title: "Visualizer",
    rows: [
      { label: "Style", controls: [{ kind: "select", ref: ref("visualizer.kind"), options: VISUALIZER_ORDER.map((v) => ({ value: v, label: VISUALIZER_LABELS[v] })) }] },
      { label: "Size", when: visualizerOn, controls: [slider("visualizer.size", 0.3, 2, 0.05, "multiplier")] },
      { label: "Reactivity", when: visualizerOn, controls: [slider("visualizer.intensity", 0, 2, 0.05, "multiplier")] },
      { label: "Opacity", when: visualizerOn, controls: [percentSlider("visualizer.opacity")] },
    ],
  },
  {
    title: "Background",
    rows: [
      { label: "Inner", controls: [color("background.color")] },
      { label: "Outer", controls: [color("background.color2")] },
      { controls: [checkbox("background.radial", "Radial gradient")] },
      { label: "Video", when: video, controls: [checkbox("background.useMedia", "Show"), checkbox("background.mono", "B&W")] },
      { label: "Blur", when: video, controls: [slider("background.videoBlur", 0, 80, 1, "whole")] },
      { label: "Dim", when: video, controls: [percentSlider("background.videoDim")] },
      { label: "Image", when: image, controls: [checkbox("background.useMedia", "Show"), checkbox("background.mono", "B&W")] },
      { label: "Blur", when: image, controls: [slider("background.blur", 0, 80, 1, "whole")] },
      { label: "Dim", when: image, controls: [percentSlider("background.dim")] },
      { when: ({ media }) => media === null, controls: [{ kind: "note", text: "Add a cover image from the Media tab." }] },
    ],
  },
  {
    title: "Effects",
    columns: 2,
    rows: (
      [
        ["effects.ambience", "Ambient glow"], ["effects.particles", "Particles"], ["effects.lightning", "Lightning"],
        ["effects.pulse", "Bass zoom"], ["effects.shake", "Camera shake"], ["effects.vignette", "Vignette"],
        ["effects.grain", "Film grain"], ["effects.letterbox", "Cinema bars"], ["effects.ball", "Bouncing ball"],
        ["effects.countdown", "Countdown"],
      ] as const
    ).map(([path, label]) => ({ controls: [checkbox(path, label)] })),
  },
];

/** The rows of a section that show in this context. */
export const visibleRows = (section: SectionSpec, context: RowContext): Row[] => section.rows.filter((r) => !r.when || r.when(context));

/** A field's value in the style. */
export function readField(style: Style, { group, field }: FieldRef): unknown {
  return (style[group] as Record<string, unknown>)[field];
}
