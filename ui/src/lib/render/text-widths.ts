// Measured text widths, kept per font and letter spacing so that laying the
// lyrics out again measures only text it has not seen. The widths follow the
// faces loaded at measuring time: the owner clears them when fonts arrive
// (see fontEpoch) or when the style changes.
import type { Ctx2D } from "./frame";

export class TextWidths {
  private readonly byFont = new Map<string, Map<string, number>>();
  private ctx: Ctx2D | null = null;
  private font = "";
  private spacing = "";
  private table: Map<string, number> | null = null;
  private applied = false;
  /** measureText calls made since the widths were created (for tests and benches). */
  measured = 0;

  /** Starts measuring on `ctx` in a font and letter spacing (px); the context is set only on a miss. */
  use(ctx: Ctx2D, font: string, spacing = 0): void {
    const px = `${spacing}px`;
    this.applied = false;
    if (this.ctx === ctx && this.font === font && this.spacing === px && this.table) return;
    this.ctx = ctx;
    this.font = font;
    this.spacing = px;
    const key = `${font}\n${px}`;
    let table = this.byFont.get(key);
    if (!table) {
      table = new Map();
      this.byFont.set(key, table);
    }
    this.table = table;
  }

  /** The width of `text` in the current font, as measureText gives it (0 when it gives none). */
  width(text: string): number {
    const table = this.table as Map<string, number>;
    let w = table.get(text);
    if (w === undefined) {
      const ctx = this.ctx as Ctx2D;
      if (!this.applied) {
        ctx.font = this.font;
        (ctx as { letterSpacing?: string }).letterSpacing = this.spacing;
        this.applied = true;
      }
      w = ctx.measureText(text).width || 0;
      this.measured++;
      table.set(text, w);
    }
    return w;
  }

  /** Forgets every width (fonts loaded, or the style changed). */
  clear(): void {
    this.byFont.clear();
    this.table = null;
    this.ctx = null;
  }
}

let loads = 0;
let watched: FontFaceSet | null = null;

/**
 * A string that changes whenever the document's (or worker's) font set gains
 * a face or finishes loading one: text measured under another string may have
 * been measured with a fallback face.
 */
export function fontEpoch(): string {
  const g = globalThis as { document?: { fonts?: FontFaceSet }; fonts?: FontFaceSet };
  const set = g.document?.fonts ?? g.fonts;
  if (!set) return "";
  if (watched !== set && typeof set.addEventListener === "function") {
    watched = set;
    set.addEventListener("loadingdone", () => void loads++);
    set.addEventListener("loadingerror", () => void loads++);
  }
  return `${loads}:${set.size ?? 0}`;
}
