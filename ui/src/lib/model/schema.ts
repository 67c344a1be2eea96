// Schemas that read every record coming out of storage or a project file.
// Absent fields take their defaults; style and setting fields also fall back
// to that default when invalid; identity, time and structure fields reject
// the whole record. Unknown keys are dropped. Stores never validate.
import { z } from "zod";
import {
  ALIGN_SOURCES, ASPECTS, AUDIO_TRACKS, H_ALIGNS, HIGHLIGHTS, INTRO_FILLS,
  LAYOUTS, MODES, ROMAN_CASES, V_PLACES, VISUALIZER_KINDS,
} from "./enums";

const COLOR_RE = /^#[0-9a-fA-F]{6}$/;
export const colorSchema = z.string().regex(COLOR_RE);

/** A field that takes `value` when absent and when invalid. */
function orDefault<T extends z.ZodType>(schema: T, value: z.output<T>) {
  return schema.default(value as never).catch(value as never);
}
const num = (min: number, max: number, value: number) => orDefault(z.number().min(min).max(max), value);
const anyNum = (value: number) => orDefault(z.number(), value);
const bool = (value: boolean) => orDefault(z.boolean(), value);
const color = (value: string) => orDefault(colorSchema, value);
const colorOrNull = () => orDefault(colorSchema.nullable(), null);
const strOrNull = () => orDefault(z.string().nullable(), null);
const oneOf = <const T extends readonly [string, ...string[]]>(members: T, value: T[number]) =>
  orDefault(z.enum(members), value);

export const DEFAULT_PALETTE = ["#24B1B1", "#FFE2AF", "#E37434"] as const;
const paletteSchema = z
  .array(colorSchema)
  .length(3)
  .default(() => [...DEFAULT_PALETTE])
  .catch(() => [...DEFAULT_PALETTE]);

const backgroundSchema = z.object({
  color: color("#000000"),
  color2: color("#000000"),
  useMedia: bool(true),
  radial: bool(false),
  mono: bool(false),
  blur: num(0, 80, 40),
  dim: num(0, 1, 0.6),
  videoBlur: num(0, 80, 0),
  videoDim: num(0, 1, 0.3),
});

const visualizerSchema = z.object({
  kind: oneOf(VISUALIZER_KINDS, "ring"),
  size: num(0.3, 2, 1),
  intensity: num(0, 2, 1),
  opacity: num(0, 1, 1),
});

const effectsSchema = z.object({
  ambience: bool(true),
  particles: bool(true),
  lightning: bool(false),
  shake: bool(true),
  pulse: bool(true),
  vignette: bool(false),
  countdown: bool(true),
  intro: bool(true),
  grain: bool(false),
  letterbox: bool(false),
  ball: bool(false),
});

const textSchema = z.object({
  font: orDefault(z.string(), "Kantumruy Pro"),
  fallback: strOrNull(),
  weight: anyNum(600),
  size: num(16, 160, 54),
  layout: oneOf(LAYOUTS, "scroll"),
  position: oneOf(V_PLACES, "center"),
  align: oneOf(H_ALIGNS, "center"),
  highlight: oneOf(HIGHLIGHTS, "wipe"),
  plate: num(0, 1, 0),
  onlyWhileSinging: bool(true),
  roman: bool(false),
  romanScale: num(0.3, 1, 0.55),
  romanIdle: colorOrNull(),
  romanFont: strOrNull(),
  romanWeight: anyNum(700),
  romanItalic: bool(false),
  romanTracking: num(-0.1, 0.5, 0),
  romanCase: oneOf(ROMAN_CASES, "none"),
  lineHeight: num(1, 3, 1.8),
  idle: color("#ffffff"),
  idleOpacity: num(0, 1, 0.4),
  sung: color("#ffffff"),
  gradient: bool(true),
  stroke: num(0, 12, 0),
  strokeColor: color("#000000"),
  sungStroke: colorOrNull(),
  shadow: num(0, 40, 0),
  glow: num(0, 40, 0),
});

const introSchema = z.object({
  font: strOrNull(),
  weight: anyNum(700),
  artistWeight: anyNum(500),
  size: num(0.5, 4, 1.9),
  artistSize: num(0.2, 2, 0.75),
  fill: oneOf(INTRO_FILLS, "auto"),
  color: color("#ffffff"),
  artistColor: colorOrNull(),
  artistOpacity: num(0, 1, 0.6),
  stroke: num(0, 12, 0),
  strokeColor: colorOrNull(),
  shadow: num(0, 40, 0),
  glow: num(0, 40, 0),
  tracking: num(-0.1, 0.5, 0),
  uppercase: bool(false),
  position: oneOf(V_PLACES, "center"),
  align: oneOf(H_ALIGNS, "center"),
});

// A group that is absent reads as {} (each field its own default); present,
// it must be an object or the record is invalid.
export const styleSchema = z.object({
  palette: paletteSchema,
  background: backgroundSchema.prefault({}),
  visualizer: visualizerSchema.prefault({}),
  effects: effectsSchema.prefault({}),
  text: textSchema.prefault({}),
  intro: introSchema.prefault({}),
});

export const lyricWordSchema = z.object({
  text: z.string(),
  start: z.number(),
  end: z.number(),
  roman: z.string().optional(),
});

export const lyricLineSchema = z.object({
  id: z.string(),
  words: z.array(lyricWordSchema),
});

export const templateSchema = z.object({
  id: z.string(),
  name: z.string(),
  style: styleSchema,
  builtin: z.boolean().default(false),
  createdAt: z.number().default(0),
});

const stemsSchema = z.object({ instrumental: z.string(), vocals: z.string() });
const muteSchema = z.object({ start: z.number(), end: z.number() });
const vocalsSchema = z.object({
  level: num(0, 1, 0),
  mutes: z.array(muteSchema).default(() => []).catch(() => []),
});
const fileRefSchema = z.object({ path: z.string(), savedAt: z.number() });

export const projectSchema = z.object({
  id: z.string(),
  name: z.string(),
  title: z.string().default(""),
  artist: z.string().default(""),
  mode: z.enum(MODES),
  mediaId: z.string(),
  mediaName: z.string().default(""),
  imageId: z.string().nullable().default(null),
  stems: orDefault(stemsSchema.nullable(), null),
  audioTrack: oneOf(AUDIO_TRACKS, "original"),
  alignSource: oneOf(ALIGN_SOURCES, "vocals"),
  vocals: vocalsSchema.prefault({}),
  duration: z.number().default(0),
  aspect: z.enum(ASPECTS).default("landscape"),
  lyrics: z.string().default(""),
  lines: z.array(lyricLineSchema).default(() => []),
  style: styleSchema.prefault({}),
  templateId: z.string().nullable().default(null),
  thumb: z.string().nullable().default(null),
  createdAt: z.number(),
  updatedAt: z.number(),
  file: orDefault(fileRefSchema.nullable(), null),
});

export type LyricWord = z.output<typeof lyricWordSchema>;
export type LyricLine = z.output<typeof lyricLineSchema>;
export type Style = z.output<typeof styleSchema>;
export type Template = z.output<typeof templateSchema>;
export type Project = z.output<typeof projectSchema>;
export type StyleGroup = Exclude<keyof Style, "palette">;

/** The style every schema default adds up to. */
export function defaultStyle(): Style {
  return styleSchema.parse({});
}

export const readProject = (value: unknown): Project => projectSchema.parse(value);
export const readTemplate = (value: unknown): Template => templateSchema.parse(value);
export const readStyle = (value: unknown): Style => styleSchema.parse(value);
