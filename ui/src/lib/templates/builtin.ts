// The templates built into the page: each one's slug, name, category, blurb
// and the style values in which it differs from the default style.
import type { z } from "zod";
import type { styleSchema } from "@/lib/model/schema";
import type { TemplateCategory } from "./categories";

type StyleInput = z.input<typeof styleSchema>;

export interface TemplateEntry {
  slug: string;
  name: string;
  category: TemplateCategory;
  blurb: string;
  style: StyleInput;
}

/** Ambience, particles, shake and pulse off. */
const quiet = { ambience: false, particles: false, shake: false, pulse: false } as const;
/** Ambience, particles and shake off; pulse stays. */
const still = { ambience: false, particles: false, shake: false } as const;
const pal = (a: string, b: string, c: string) => [a, b, c];

/** The caption looks: no visualizer, no motion effects, no title card. */
function captions(palette: string[], background: StyleInput["background"], text: StyleInput["text"], effects: StyleInput["effects"] = {}): StyleInput {
  return { palette, background, visualizer: { kind: "none" }, text, effects: { ...quiet, intro: false, ...effects } };
}

/** The two VCD looks: blue on white Battambang with a dark outline. */
function vcd(text: StyleInput["text"]): StyleInput {
  return captions(pal("#233ACD", "#FFFFFF", "#233ACD"), { videoDim: 0, dim: 0.35 }, {
    layout: "classic", position: "bottom", font: "Battambang", weight: 700, gradient: false, sung: "#233ACD",
    idleOpacity: 1, stroke: 3.5, strokeColor: "#0B0B2A", sungStroke: "#FFFFFF", shadow: 6, ...text,
  });
}

export const TEMPLATE_TABLE: readonly TemplateEntry[] = [
  { slug: "blue-story", name: "Blue Story", category: "visualizer", blurb: "Spectrum ring, drifting dust", style: {} },
  {
    slug: "night-sky", name: "Night Sky", category: "visualizer", blurb: "Stars that connect on every beat",
    style: {
      palette: pal("#7AA2FF", "#FFFFFF", "#F3D9A4"),
      background: { color: "#0d1430", color2: "#02030a", radial: true },
      visualizer: { kind: "constellation" },
      text: { font: "Noto Serif Khmer", weight: 500, size: 58, layout: "reveal", gradient: false, sung: "#F7F3EA", idleOpacity: 0.3, glow: 10 },
      effects: { ...quiet, grain: true },
    },
  },
  {
    slug: "apsara", name: "Apsara Silk", category: "visualizer", blurb: "Saffron ribbons, temple serif",
    style: {
      palette: pal("#B45309", "#FCD9A8", "#9F1239"),
      background: { color: "#1c0d08", color2: "#060203", radial: true },
      visualizer: { kind: "ribbon", size: 1.1 },
      text: { font: "Moul", weight: 400, size: 42, lineHeight: 2.2, highlight: "fade" },
      effects: { ...quiet, vignette: true, grain: true },
    },
  },
  {
    slug: "monsoon", name: "Monsoon", category: "visualizer", blurb: "Rain streaks that glow with the mix",
    style: {
      palette: pal("#475569", "#E2E8F0", "#38BDF8"),
      background: { color: "#0c141d", color2: "#04070a" },
      visualizer: { kind: "rain" },
      text: {
        layout: "single", position: "bottom", align: "left", size: 62, weight: 500, highlight: "underline",
        gradient: false, sung: "#F1F5F9", idleOpacity: 0.32,
      },
      effects: { ...quiet, vignette: true, grain: true },
    },
  },
  {
    slug: "retro-horizon", name: "Horizon", category: "visualizer", blurb: "Sliced sun over an endless grid",
    style: {
      palette: pal("#22D3EE", "#FDE68A", "#F472B6"),
      background: { color: "#12022b", color2: "#07010f" },
      visualizer: { kind: "horizon" },
      text: { layout: "single", position: "top", font: "Koulen", weight: 400, size: 70, highlight: "pop", lineHeight: 1.5 },
      effects: { ...still, grain: true },
    },
  },
  {
    slug: "sun-temple", name: "Sun Temple", category: "visualizer", blurb: "Golden sunburst, carved type",
    style: {
      palette: pal("#7C4A1E", "#F6DFB0", "#D4A04F"),
      background: { color: "#1a1006", color2: "#040201", radial: true },
      visualizer: { kind: "halo" },
      text: { font: "Moul", weight: 400, size: 40, lineHeight: 2.3, layout: "single", position: "bottom", highlight: "fade" },
      effects: { ...still, vignette: true, grain: true },
    },
  },
  {
    slug: "vinyl", name: "Vinyl", category: "visualizer", blurb: "Spinning dot matrix, warm cream",
    style: {
      palette: pal("#C08552", "#F7EFE2", "#E8D5B5"),
      background: { color: "#1b1510", color2: "#080604", radial: true },
      visualizer: { kind: "dots", size: 0.95 },
      text: { font: "Battambang", weight: 700, size: 50, layout: "duet", position: "bottom", highlight: "fade" },
      effects: { ...quiet, grain: true },
    },
  },
  {
    slug: "night-market", name: "Night Market", category: "visualizer", blurb: "LED meters and bold Koulen",
    style: {
      palette: pal("#34D399", "#FDE68A", "#F87171"),
      background: { color: "#0b0b0b", color2: "#0b0b0b" },
      visualizer: { kind: "blocks" },
      text: {
        font: "Koulen", weight: 400, size: 66, layout: "classic", position: "top", highlight: "box",
        gradient: false, sung: "#FDE68A", idleOpacity: 0.85, lineHeight: 1.6,
      },
      effects: { ...still },
    },
  },
  {
    slug: "heartbeat", name: "Heartbeat", category: "visualizer", blurb: "One word at a time, rings that breathe",
    style: {
      palette: pal("#FB7185", "#FFE4E6", "#E11D48"),
      background: { color: "#1f060c", color2: "#050102", radial: true },
      visualizer: { kind: "pulse", size: 1.2 },
      text: { layout: "word", weight: 700, size: 56, gradient: false, sung: "#FFF1F2", glow: 18 },
      effects: { ...still },
    },
  },
  {
    slug: "aurora", name: "Aurora", category: "visualizer", blurb: "Soft living orb, glowing lyric",
    style: {
      palette: pal("#10B981", "#D1FAE5", "#60A5FA"),
      background: { color: "#04181c", color2: "#010405", radial: true },
      visualizer: { kind: "orb", size: 0.9, opacity: 0.8 },
      text: { layout: "single", position: "bottom", weight: 500, size: 60, glow: 8, highlight: "fade" },
      effects: { shake: false, grain: true },
    },
  },
  {
    slug: "sunset-wave", name: "Sunset", category: "visualizer", blurb: "Molten waveform, poster type",
    style: {
      palette: pal("#FF7A45", "#FFE0B5", "#D9467A"),
      background: { color: "#1a0a07", color2: "#060206" },
      visualizer: { kind: "wave", size: 1.1 },
      text: { layout: "single", font: "Koulen", weight: 400, size: 76, lineHeight: 1.5, highlight: "pop" },
      effects: { particles: false, shake: false },
    },
  },
  {
    slug: "thunder", name: "Thunder", category: "visualizer", blurb: "Electric ring, lightning on the drop",
    style: {
      palette: pal("#5B8DEF", "#DCE8FF", "#9B7BFF"),
      background: { color: "#04060d" },
      effects: { lightning: true, vignette: true },
    },
  },
  {
    slug: "mono", name: "Mono", category: "minimal", blurb: "Swiss, black and white, flush left",
    style: {
      palette: pal("#FFFFFF", "#FFFFFF", "#FFFFFF"),
      visualizer: { kind: "none" },
      text: { layout: "single", align: "left", weight: 700, size: 78, lineHeight: 1.4, gradient: false, idleOpacity: 0.16, highlight: "fade" },
      effects: { ...quiet, grain: true, countdown: false },
    },
  },
  {
    slug: "paper", name: "Paper", category: "minimal", blurb: "Ink on cream, editorial serif",
    style: {
      palette: pal("#1B1A17", "#6B5D4D", "#B3452C"),
      background: { color: "#EFE8DC", color2: "#E6DDCD", dim: 0.8 },
      visualizer: { kind: "line", size: 0.9 },
      text: {
        font: "Noto Serif Khmer", align: "left", idle: "#1B1A17", idleOpacity: 0.28, gradient: false,
        sung: "#1B1A17", highlight: "underline",
      },
      effects: { ...quiet, grain: true },
    },
  },
  {
    slug: "typewriter", name: "Typewriter", category: "minimal", blurb: "Words appear as they're sung",
    style: {
      palette: pal("#A1A1AA", "#FAFAFA", "#D4D4D8"),
      background: { color: "#111113", color2: "#0a0a0b" },
      visualizer: { kind: "line", opacity: 0.45, size: 0.7 },
      text: { layout: "reveal", align: "left", weight: 500, size: 60, gradient: false, sung: "#FAFAFA" },
      effects: { ...quiet, grain: true },
    },
  },
  {
    slug: "focus", name: "Focus", category: "minimal", blurb: "One giant word, nothing else",
    style: {
      palette: pal("#FFFFFF", "#FFFFFF", "#FFFFFF"),
      background: { color: "#0a0a0a", color2: "#0a0a0a" },
      visualizer: { kind: "none" },
      text: { layout: "word", weight: 700, size: 64, gradient: false, idleOpacity: 0.3 },
      effects: { ...still },
    },
  },
  {
    slug: "cinema", name: "Cinema", category: "cinematic", blurb: "Scope bars, serif subtitles",
    style: {
      palette: pal("#F5E6C8", "#F5E6C8", "#D6B98C"),
      background: { blur: 6, dim: 0.35, videoDim: 0.2 },
      visualizer: { kind: "none" },
      text: {
        layout: "classic", position: "bottom", font: "Noto Serif Khmer", weight: 500, size: 44, lineHeight: 1.7,
        gradient: false, sung: "#F5E6C8", idleOpacity: 0.7, shadow: 14, highlight: "fade",
      },
      effects: { ...quiet, letterbox: true, vignette: true, grain: true, countdown: false },
    },
  },
  {
    slug: "noir", name: "Noir", category: "cinematic", blurb: "Grainy black and white drama",
    style: {
      palette: pal("#9CA3AF", "#FFFFFF", "#D1D5DB"),
      background: { color: "#050505", color2: "#050505", blur: 10, dim: 0.55, videoDim: 0.4, mono: true },
      visualizer: { kind: "pulse", opacity: 0.35 },
      text: { layout: "single", font: "Battambang", weight: 700, size: 58, gradient: false, idleOpacity: 0.22, highlight: "fade" },
      effects: { ...quiet, letterbox: true, vignette: true, grain: true },
    },
  },
  {
    slug: "velvet", name: "Velvet", category: "cinematic", blurb: "Wine and blush duet",
    style: {
      palette: pal("#7A1F3D", "#F4C7D1", "#C2185B"),
      background: { color: "#1a060e", color2: "#050103", radial: true },
      visualizer: { kind: "bars", size: 0.55, opacity: 0.5 },
      text: { layout: "duet", font: "Noto Serif Khmer", size: 52, highlight: "fade" },
      effects: { ...quiet, vignette: true, grain: true },
    },
  },
  {
    slug: "pop", name: "Pop", category: "social", blurb: "Big bouncy words for Reels & TikTok",
    style: {
      palette: pal("#FFE14D", "#FFE14D", "#FFB800"),
      background: { color: "#111827", color2: "#030712", videoDim: 0.15, dim: 0.4 },
      visualizer: { kind: "none" },
      text: {
        layout: "word", font: "Koulen", weight: 400, size: 72, gradient: false, sung: "#FFE14D",
        idleOpacity: 1, stroke: 6, shadow: 10,
      },
      effects: { ...still, intro: false },
    },
  },
  {
    slug: "bold-captions", name: "Bold Captions", category: "social", blurb: "Highlighter box, chunky type",
    style: captions(
      pal("#FFD84D", "#FFD84D", "#FFD84D"),
      { videoDim: 0.1, dim: 0.45 },
      {
        layout: "single", position: "bottom", font: "Koulen", weight: 400, size: 66, gradient: false,
        sung: "#FFD84D", idleOpacity: 1, stroke: 5, highlight: "box",
      },
    ),
  },
  {
    slug: "karaoke-box", name: "Karaoke Box", category: "video", blurb: "Classic staggered karaoke",
    style: captions(
      pal("#38BDF8", "#FFFFFF", "#0EA5E9"),
      { videoDim: 0.15, dim: 0.5 },
      {
        layout: "duet", position: "bottom", weight: 700, size: 60, lineHeight: 1.6, gradient: false,
        sung: "#38BDF8", idleOpacity: 1, stroke: 5, shadow: 12,
      },
    ),
  },
  {
    slug: "vcd-classic", name: "VCD Classic", category: "video", blurb: "Old-school Khmer VCD karaoke",
    style: vcd({ size: 74, lineHeight: 1.55 }),
  },
  {
    slug: "vcd-romanized", name: "VCD Romanized", category: "video", blurb: "VCD karaoke with a romanized line",
    style: vcd({ size: 66, lineHeight: 1.45, roman: true, romanScale: 0.5, romanIdle: "#FFE14D" }),
  },
  {
    slug: "sing-along", name: "Sing-along", category: "video", blurb: "Follow the bouncing ball",
    style: {
      palette: pal("#FFFFFF", "#FFFFFF", "#FFFFFF"),
      background: { blur: 0, dim: 0.3, videoDim: 0.25 },
      visualizer: { kind: "badge" },
      text: {
        layout: "single", position: "top", align: "left", weight: 700, size: 70, lineHeight: 2, gradient: false,
        idleOpacity: 0.6, highlight: "fade", shadow: 10,
      },
      effects: { ...quiet, ball: true, countdown: false, intro: false },
    },
  },
  {
    slug: "broadcast", name: "Broadcast", category: "video", blurb: "News lower-third with a white pill",
    style: captions(
      pal("#FFFFFF", "#F5F5F5", "#FFFFFF"),
      { videoDim: 0, dim: 0.45 },
      {
        layout: "single", position: "bottom", align: "left", size: 48, gradient: false, sung: "#F5F5F5",
        idleOpacity: 0.9, highlight: "box", plate: 0.55,
      },
      { countdown: false },
    ),
  },
  {
    slug: "subtitle", name: "Subtitle", category: "video", blurb: "Quiet band, soft fade",
    style: captions(
      pal("#FDE047", "#FFFFFF", "#FACC15"),
      { videoDim: 0, dim: 0.5 },
      {
        layout: "single", position: "bottom", size: 50, gradient: false, sung: "#FDE047", idleOpacity: 0.95,
        highlight: "fade", plate: 0.45,
      },
      { countdown: false },
    ),
  },
  {
    slug: "clean", name: "Clean", category: "video", blurb: "Shadowed text, sliding underline",
    style: captions(
      pal("#FFFFFF", "#FFFFFF", "#FFFFFF"),
      { videoDim: 0.1, dim: 0.5 },
      { layout: "single", position: "bottom", gradient: false, idleOpacity: 0.65, shadow: 22, highlight: "underline" },
    ),
  },
];
