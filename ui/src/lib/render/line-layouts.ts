// Each lyric line's rows, kept from one scene to the next. A scene whose lines
// are mostly the same records lays out only the records that are new: found
// by position while the list keeps its order, else by line id. The rows of a
// record that was replaced (a word dragged or retyped) hand their pictures to
// the new rows where they still fit (see carry.ts). Widths are measured once
// per font, spacing and text.
import type { LyricLine, Style } from "@/lib/model/schema";
import type { Ctx2D } from "./frame";
import type { Halo } from "./halo";
import type { LyricRow } from "./rows";
import { carryPictures } from "./carry";
import { layoutLine, setCues } from "./text-layout";
import { TextWidths } from "./text-widths";

const NONE: readonly LyricRow[] = [];

export class LineLayouts {
  readonly widths = new TextWidths();
  /** How many rows the last update laid out anew (the others were kept). */
  fresh = 0;
  private lines: readonly LyricLine[] = [];
  private rowsOf: (readonly LyricRow[])[] = [];

  /** Forgets every kept row and width (a new size, text style or set of faces). */
  clear(): void {
    this.lines = [];
    this.rowsOf = [];
    this.widths.clear();
  }

  /** All rows of `lines`, in order, with their cues; kept rows are the same objects as before. */
  update(ctx: Ctx2D, lines: readonly LyricLine[], style: Style, u: number, maxWidth: number, halo: Halo): LyricRow[] {
    const prev = this.lines;
    const prevRows = this.rowsOf;
    const used = new Uint8Array(prev.length);
    const rowsOf: (readonly LyricRow[])[] = new Array(lines.length);
    const replaced: number[] = []; // pairs: new index, index of the record it replaced
    let ids: Map<string, number> | null = null;
    const rows: LyricRow[] = [];
    let fresh = 0;
    (ctx as { textRendering?: string }).textRendering = "geometricPrecision";
    for (let i = 0; i < lines.length; i++) {
      const line = lines[i]!;
      let k = i < prev.length && prev[i]!.id === line.id ? i : -1;
      if (k < 0 && prev.length > 0) {
        if (!ids) {
          ids = new Map();
          for (let j = prev.length - 1; j >= 0; j--) ids.set(prev[j]!.id, j);
        }
        k = ids.get(line.id) ?? -1;
      }
      let own: readonly LyricRow[];
      if (k >= 0 && prev[k] === line && !used[k]) {
        used[k] = 1;
        own = prevRows[k] ?? NONE;
      } else {
        own = layoutLine(ctx, this.widths, line, style, u, maxWidth);
        fresh += own.length;
        if (k >= 0 && prev[k] !== line) replaced.push(i, k);
      }
      rowsOf[i] = own;
      for (let r = 0; r < own.length; r++) rows.push(own[r]!);
    }
    // The replaced records' rows are drawn no more unless a record still uses them.
    for (let p = 0; p < replaced.length; p += 2) {
      const k = replaced[p + 1]!;
      if (!used[k]) carryPictures(prevRows[k] ?? NONE, rowsOf[replaced[p]!]!, halo);
    }
    setCues(rows);
    this.lines = lines;
    this.rowsOf = rowsOf;
    this.fresh = fresh;
    return rows;
  }
}
