// Soft shadows and glows drawn from pictures made once, not with the
// context's shadow blur (which costs several milliseconds a frame in the
// app's engine): each word's blurred outline is drawn once onto a small
// canvas and kept on the word, and round glows come from a radial sprite.
import type { Ctx2D } from "./frame";
import type { Glyph } from "./rows";

export type MakeCanvas = (w: number, h: number) => OffscreenCanvas | HTMLCanvasElement | null;

export interface Sprite {
  canvas: CanvasImageSource;
  x: number; // top-left relative to the text's anchor, in the text's own units
  y: number;
  w: number;
  h: number;
  gen: number;
  align?: string;
}

/** Which picture of a word: its shadow or glow, at the row size or the big single-word size. */
export const HaloKind = { Shadow: 0, Glow: 1, BigShadow: 2, BigGlow: 3, Stroke: 4, SungStroke: 5 } as const;
export type HaloKind = (typeof HaloKind)[keyof typeof HaloKind];

export function defaultMakeCanvas(w: number, h: number): OffscreenCanvas | HTMLCanvasElement | null {
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(w, h);
  if (typeof document !== "undefined") {
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    return c;
  }
  return null;
}

const MAX_SIDE = 4096;
const KEEP = 256;
const KEEP_LAYERS = 24;

export class Halo {
  gen = 1;
  private readonly owners: (Glyph | null)[] = new Array(KEEP).fill(null);
  private readonly kinds: number[] = new Array(KEEP).fill(0);
  private next = 0;
  private probe: Ctx2D | null | undefined;
  private readonly layers: (object | null)[] = new Array(KEEP_LAYERS).fill(null);
  private nextLayer = 0;

  constructor(private readonly make: MakeCanvas) {}

  /** Forgets every picture (the style or the palette changed). */
  reset(): void {
    this.gen++;
    this.owners.fill(null);
    this.layers.fill(null);
  }

  /**
   * The blurred outline of a word's text in one colour. `res` is the device
   * pixels per text unit the picture is made at; `blur` is in device pixels.
   */
  text(
    g: Glyph, kind: HaloKind, font: string, spacing: string, align: "left" | "center",
    size: number, blur: number, color: string, res: number, maxWidth: number,
  ): Sprite | null {
    const have = g.sprites?.[kind];
    if (have && have.gen === this.gen) return have;
    const sprite = this.draw(g.label, font, spacing, align, size, blur, color, res, maxWidth);
    return this.keep(g, kind, sprite);
  }

  /** A word's outline stroked `width` wide (in text units) in one colour, kept like its glow. */
  stroke(g: Glyph, kind: HaloKind, font: string, spacing: string, size: number, width: number, color: string, res: number): Sprite | null {
    const have = g.sprites?.[kind];
    if (have && have.gen === this.gen) return have;
    return this.keep(g, kind, this.outline(g.label, font, spacing, size, width, color, res));
  }

  private keep(g: Glyph, kind: HaloKind, sprite: Sprite | null): Sprite | null {
    if (!g.sprites) g.sprites = [null, null, null, null, null, null];
    g.sprites[kind] = sprite;
    this.remember(g, kind);
    return sprite;
  }

  private measure(label: string, font: string, spacing: string): number {
    if (this.probe === undefined) this.probe = (this.make(1, 1)?.getContext("2d") as Ctx2D | null | undefined) ?? null;
    const probe = this.probe;
    if (!probe) return -1;
    probe.font = font;
    (probe as { letterSpacing?: string }).letterSpacing = spacing;
    return probe.measureText(label).width || 0;
  }

  private outline(label: string, font: string, spacing: string, size: number, width: number, color: string, res: number): Sprite | null {
    if (!(res > 0) || !(size > 0) || !(width > 0)) return null;
    const tw = this.measure(label, font, spacing);
    if (tw < 0) return null;
    const pad = width / 2 + 2 / res;
    return this.picture(-pad, -1.15 * size - pad, tw + 2 * pad, 2.3 * size + 2 * pad, res, (ctx) => {
      ctx.font = font;
      (ctx as { letterSpacing?: string }).letterSpacing = spacing;
      ctx.textAlign = "left";
      ctx.textBaseline = "middle";
      ctx.lineJoin = "round";
      ctx.lineWidth = width;
      ctx.strokeStyle = color;
      ctx.strokeText(label, 0, 0);
    });
  }

  /**
   * A picture of something drawn by `paint` in its own units over the box
   * (x, y, w, h), made at `res` device pixels per unit. Kept for `owner`
   * by the caller; at most KEEP_LAYERS are alive at once.
   */
  layer(owner: object, x: number, y: number, w: number, h: number, res: number, paint: (ctx: Ctx2D) => void): Sprite | null {
    const sprite = this.picture(x, y, w, h, res, paint);
    if (!sprite) return null;
    const old = this.layers[this.nextLayer];
    if (old && old !== owner) (old as { still?: Sprite | null }).still = null;
    this.layers[this.nextLayer] = owner;
    this.nextLayer = (this.nextLayer + 1) % KEEP_LAYERS;
    return sprite;
  }

  /** Hands a kept layer from one owner to another, which now holds it. */
  adopt(from: object, to: object): void {
    const i = this.layers.indexOf(from);
    if (i >= 0) this.layers[i] = to;
  }

  /** A canvas over the box (x, y, w, h) in drawing units at `res` pixels per unit, painted once. */
  private picture(x: number, y: number, w: number, h: number, res: number, paint: (ctx: Ctx2D, pixelWidth: number) => void): Sprite | null {
    if (!(res > 0) || !(w > 0) || !(h > 0)) return null;
    const pw = Math.min(MAX_SIDE, Math.max(1, Math.ceil(w * res)));
    const ph = Math.min(MAX_SIDE, Math.max(1, Math.ceil(h * res)));
    const canvas = this.make(pw, ph);
    const ctx = canvas?.getContext("2d") as Ctx2D | null | undefined;
    if (!canvas || !ctx) return null;
    ctx.setTransform(res, 0, 0, res, -x * res, -y * res);
    paint(ctx, pw);
    return { canvas, x, y, w: pw / res, h: ph / res, gen: this.gen };
  }

  private remember(g: Glyph, kind: number): void {
    const old = this.owners[this.next];
    if (old && old !== g && old.sprites) old.sprites[this.kinds[this.next]!] = null;
    this.owners[this.next] = g;
    this.kinds[this.next] = kind;
    this.next = (this.next + 1) % KEEP;
  }

  private draw(
    label: string, font: string, spacing: string, align: "left" | "center",
    size: number, blur: number, color: string, res: number, maxWidth: number,
  ): Sprite | null {
    if (!(res > 0) || !(size > 0)) return null;
    // Large blurs hide detail: make them at half resolution.
    const r = blur >= 12 ? res / 2 : res;
    const measured = this.measure(label, font, spacing);
    if (measured < 0) return null;
    const tw = Math.min(measured, maxWidth);
    const pad = (blur * 1.5 + 2) / res;
    const x0 = (align === "left" ? 0 : -tw / 2) - pad;
    return this.picture(x0, -1.15 * size - pad, tw + 2 * pad, 2.3 * size + 2 * pad, r, (ctx, pw) => {
      const shift = pw + 64; // the text itself lands off the canvas; only its shadow shows
      ctx.font = font;
      (ctx as { letterSpacing?: string }).letterSpacing = spacing;
      ctx.textAlign = align;
      ctx.textBaseline = "middle";
      ctx.fillStyle = "#000000";
      ctx.shadowColor = color;
      ctx.shadowBlur = blur * (r / res);
      ctx.shadowOffsetX = shift;
      ctx.fillText(label, -shift / r, 0, maxWidth);
    });
  }
}
