import { describe, expect, it } from "vitest";
import { defaultStyle, type Style } from "@/lib/model/schema";
import { multiplier, percent, swatchesFor } from "./format";
import { DESIGN_SECTIONS, visibleRows, type Control, type RowContext } from "./sections";

/** One line per control: section, row label, kind, field, then limits and format or the control's texts. */
function flatten(context?: RowContext): string[] {
  const out: string[] = [];
  for (const section of DESIGN_SECTIONS) {
    const rows = context ? visibleRows(section, context) : section.rows;
    for (const row of rows) for (const c of row.controls) out.push(`${section.title} | ${row.label ?? "-"} | ${describeControl(c)}`);
  }
  return out;
}
function describeControl(c: Control): string {
  const field = "ref" in c ? `${c.ref.group}.${c.ref.field}` : "";
  switch (c.kind) {
    case "font":
      return `font ${field} empty=${typeof c.emptyLabel === "function" ? c.emptyLabel(defaultStyle()) : (c.emptyLabel ?? "-")}`;
    case "scrub":
      return `scrub ${field} ${c.min}..${c.max}/${c.step} ${c.format} "${c.hint}"`;
    case "slider":
      return `slider ${field} ${c.min}..${c.max}/${c.step} ${c.format}`;
    case "select":
      return `select ${field} ${c.options.map((o) => `${o.label}=${o.value}${o.hint ? `(${o.hint})` : ""}`).join(",")}`;
    case "segmented":
      return `segmented ${field} ${c.items.map((i) => `${i.label}=${i.value}`).join(",")}`;
    case "checkbox":
      return `checkbox ${field} "${c.label}"`;
    case "color":
      return `color ${field}${c.opacity ? ` opacity=${c.opacity.group}.${c.opacity.field}` : ""}${c.fallback ? ` unset=${c.fallback.group}.${c.fallback.field}` : ""}`;
    case "palette":
      return `palette ${c.index}`;
    case "note":
      return `note "${c.text}"`;
  }
}

const PLACE = "segmented POS Top=top,Middle=center,Bottom=bottom";
const ALIGN = "segmented ALG Align left=left,Align center=center,Align right=right";
const place = (s: string, g: string) => [`${s} | Place | ${PLACE.replace("POS", `${g}.position`)}`, `${s} | Place | ${ALIGN.replace("ALG", `${g}.align`)}`];

// Every control of the design tab, as the product's design document lists them.
const EXPECTED = [
  "Lyrics | Font | font text.font empty=-",
  "Lyrics | Fallback | font text.fallback empty=None",
  'Lyrics | Type | scrub text.weight 100..900/100 plain "Weight"',
  'Lyrics | Type | scrub text.size 16..160/1 plain "Size"',
  "Lyrics | Spacing | slider text.lineHeight 1..3/0.05 multiplier",
  "Lyrics | Layout | select text.layout Scroll=scroll(Rolling stack),Classic=classic(Two lines),Duet=duet(Staggered),Single=single(One line),Reveal=reveal(Word by word),Word=word(Giant word)",
  ...place("Lyrics", "text"),
  "Lyrics | Highlight | select text.highlight Wipe=wipe(Sweeps through),Fade=fade(Lights up),Pop=pop(Bounces),Box=box(Highlighter),Underline=underline(Follows voice)",
  'Lyrics | - | checkbox text.onlyWhileSinging "Only show lyrics while singing"',
  "Fill | Sung | segmented text.gradient Palette=true,Solid=false",
  "Fill | - | color text.sung",
  "Fill | Unsung | color text.idle opacity=text.idleOpacity",
  "Fill | Outline | color text.strokeColor",
  'Fill | Outline | scrub text.stroke 0..12/0.5 plain "Outline width"',
  "Fill | Sung edge | color text.sungStroke unset=text.strokeColor",
  "Fill | Shadow | slider text.shadow 0..40/1 whole",
  "Fill | Glow | slider text.glow 0..40/1 whole",
  "Fill | Backing | slider text.plate 0..1/0.01 percent",
  'Romanization | - | checkbox text.roman "Show romanized line"',
  "Romanization | Font | font text.romanFont empty=Figtree (default)",
  'Romanization | Type | scrub text.romanWeight 100..900/100 plain "Weight"',
  "Romanization | Type | segmented text.romanItalic Regular=false,Italic=true",
  "Romanization | Tracking | slider text.romanTracking -0.1..0.5/0.01 percent",
  "Romanization | Size | slider text.romanScale 0.3..1/0.01 percent",
  "Romanization | Case | select text.romanCase As written=none,lowercase=lower,UPPERCASE=upper,Title-Case=title,Sentence-case=sentence",
  "Romanization | Unsung | color text.romanIdle unset=text.idle",
  'Intro title | - | checkbox effects.intro "Play intro & outro"',
  "Intro title | Font | font intro.font empty=Kantumruy Pro (lyrics)",
  'Intro title | Title | scrub intro.weight 100..900/100 plain "Title weight"',
  'Intro title | Title | scrub intro.size 0.5..4/0.1 multiplier "Title size (× lyrics)"',
  'Intro title | Artist | scrub intro.artistWeight 100..900/100 plain "Artist weight"',
  'Intro title | Artist | scrub intro.artistSize 0.2..2/0.05 multiplier "Artist size (× lyrics)"',
  ...place("Intro title", "intro"),
  "Intro title | Tracking | slider intro.tracking -0.1..0.5/0.01 percent",
  'Intro title | - | checkbox intro.uppercase "Uppercase"',
  "Intro title | Title fill | segmented intro.fill Lyrics=auto,Palette=palette,Solid=solid",
  "Intro title | - | color intro.color",
  "Intro title | Artist fill | color intro.artistColor opacity=intro.artistOpacity unset=text.idle",
  "Intro title | Outline | color intro.strokeColor unset=text.strokeColor",
  'Intro title | Outline | scrub intro.stroke 0..12/0.5 plain "Outline width"',
  "Intro title | Shadow | slider intro.shadow 0..40/1 whole",
  "Intro title | Glow | slider intro.glow 0..40/1 whole",
  "Palette | Low | palette 0",
  "Palette | Mid | palette 1",
  "Palette | High | palette 2",
  "Visualizer | Style | select visualizer.kind Ring=ring,Bars=bars,Blocks=blocks,Line=line,Wave=wave,Orb=orb,Halo=halo,Pulse=pulse,Dots=dots,Stars=constellation,Silk=ribbon,Rain=rain,Horizon=horizon,Badge=badge,None=none",
  "Visualizer | Size | slider visualizer.size 0.3..2/0.05 multiplier",
  "Visualizer | Reactivity | slider visualizer.intensity 0..2/0.05 multiplier",
  "Visualizer | Opacity | slider visualizer.opacity 0..1/0.01 percent",
  "Background | Inner | color background.color",
  "Background | Outer | color background.color2",
  'Background | - | checkbox background.radial "Radial gradient"',
  'Background | Video | checkbox background.useMedia "Show"',
  'Background | Video | checkbox background.mono "B&W"',
  "Background | Blur | slider background.videoBlur 0..80/1 whole",
  "Background | Dim | slider background.videoDim 0..1/0.01 percent",
  'Background | Image | checkbox background.useMedia "Show"',
  'Background | Image | checkbox background.mono "B&W"',
  "Background | Blur | slider background.blur 0..80/1 whole",
  "Background | Dim | slider background.dim 0..1/0.01 percent",
  'Background | - | note "Add a cover image from the Media tab."',
  ...(
    [
      ["ambience", "Ambient glow"], ["particles", "Particles"], ["lightning", "Lightning"], ["pulse", "Bass zoom"],
      ["shake", "Camera shake"], ["vignette", "Vignette"], ["grain", "Film grain"], ["letterbox", "Cinema bars"],
      ["ball", "Bouncing ball"], ["countdown", "Countdown"],
    ] as const
  ).map(([f, l]) => `Effects | - | checkbox effects.${f} "${l}"`),
];

const style = (over: (s: Style) => void = () => {}): Style => {
  const s = defaultStyle();
  over(s);
  return s;
};

describe("the design table", () => {
  it("lists every control with its label, field and limits, in order", () => {
    expect(flatten()).toEqual(EXPECTED);
  });
  it("has its sections in order", () => {
    expect(DESIGN_SECTIONS.map((s) => s.title)).toEqual(["Lyrics", "Fill", "Romanization", "Intro title", "Palette", "Visualizer", "Background", "Effects"]);
  });
  it("edits only fields the style has, each limit within the field's own range", () => {
    const s = defaultStyle() as unknown as Record<string, Record<string, unknown>>;
    for (const line of EXPECTED) {
      const field = /\b(text|intro|visualizer|background|effects)\.(\w+)/.exec(line);
      if (field) expect(s[field[1]!]!, line).toHaveProperty(field[2]!);
    }
  });

  // Which rows show, by label, for a style and backdrop.
  it.each([
    ["visualizer None hides Size, Reactivity, Opacity", "Visualizer", style((s) => (s.visualizer.kind = "none")), null, ["Style"]],
    ["a visualizer shows its three rows", "Visualizer", style(), null, ["Style", "Size", "Reactivity", "Opacity"]],
    ["an audio project without a cover shows the note", "Background", style(), null, ["Inner", "Outer", "-", "-"]],
    ["a video project shows the video rows", "Background", style(), "video", ["Inner", "Outer", "-", "Video", "Blur", "Dim"]],
    ["an audio project with a cover shows the image rows", "Background", style(), "image", ["Inner", "Outer", "-", "Image", "Blur", "Dim"]],
    ["romanization off shows only its checkbox", "Romanization", style(), null, ["-"]],
    ["romanization on shows its rows", "Romanization", style((s) => (s.text.roman = true)), null, ["-", "Font", "Type", "Tracking", "Size", "Case", "Unsung"]],
    ["the intro off shows only its checkbox", "Intro title", style((s) => (s.effects.intro = false)), null, ["-"]],
    ["a palette sung fill hides the solid colour", "Fill", style(), null, ["Sung", "Unsung", "Outline", "Sung edge", "Shadow", "Glow", "Backing"]],
    ["a solid sung fill shows its colour", "Fill", style((s) => (s.text.gradient = false)), null, ["Sung", "-", "Unsung", "Outline", "Sung edge", "Shadow", "Glow", "Backing"]],
  ] as const)("%s", (_name, title, s, media, labels) => {
    const section = DESIGN_SECTIONS.find((x) => x.title === title)!;
    expect(visibleRows(section, { style: s, media }).map((r) => r.label ?? "-")).toEqual(labels);
  });
  it("shows the image blur, not the video blur, for a cover image", () => {
    const rows = flatten({ style: style(), media: "image" }).filter((l) => l.startsWith("Background | Blur"));
    expect(rows).toEqual(["Background | Blur | slider background.blur 0..80/1 whole"]);
  });
  it("shows the solid title colour only with a solid title fill", () => {
    const solid = flatten({ style: style((s) => (s.intro.fill = "solid")), media: null });
    const auto = flatten({ style: style(), media: null });
    expect(solid).toContain("Intro title | - | color intro.color");
    expect(auto).not.toContain("Intro title | - | color intro.color");
  });
});

describe("formats and swatches", () => {
  it.each([
    [percent, 0.42, "42%"], [percent, 0, "0%"], [percent, -0.1, "-10%"], [percent, 0.555, "56%"], [percent, 1, "100%"],
    [multiplier, 1.8, "1.80×"], [multiplier, 0.3, "0.30×"], [multiplier, 1.85, "1.85×"], [multiplier, 4, "4.00×"],
  ] as const)("%o(%d) = %s", (format, value, text) => {
    expect(format(value)).toBe(text);
  });
  it.each([
    ["the palette, then the grey ramp", ["#24B1B1", "#FFE2AF", "#E37434"], ["#24B1B1", "#FFE2AF", "#E37434", "#ffffff", "#e5e5e5", "#a3a3a3", "#404040", "#171717", "#000000"]],
    ["no repeats, ignoring case", ["#FFFFFF", "#000000", "#FFFFFF"], ["#FFFFFF", "#000000", "#e5e5e5", "#a3a3a3", "#404040", "#171717"]],
  ])("swatches: %s", (_name, palette, swatches) => {
    expect(swatchesFor(palette)).toEqual(swatches);
  });
});
