// The font picker's list: which rows it shows for a search, and which of
// them exist for a scroll position (the list is virtualised).
import { WEB_LYRIC_FONTS } from "@/lib/fonts/families";

export type FontRow =
  | { kind: "header"; label: string }
  | { kind: "none"; label: string }
  | { kind: "font"; family: string; installed: boolean };

export const ROW_HEIGHT = 32;
export const VIEW_HEIGHT = 320;
export const OVERSCAN = 6;

export const WEB_HEADER = "Khmer web fonts";
export const DEVICE_HEADER = "On this device";
export const NO_INSTALLED_DESKTOP = "No installed fonts found";
export const NO_INSTALLED_BROWSER = "Available in the desktop app";

export interface RowSource {
  /** The search text as typed. */
  query: string;
  /** Installed families, sorted by lower-cased name. */
  installed: readonly string[];
  /** Given: the family may be unset, from a row with this label. */
  emptyLabel?: string;
  /** True inside the desktop shell. */
  desktop: boolean;
  web?: readonly string[];
}

/** The rows for one search: the none row, web families, installed families. */
export function fontRows({ query, installed, emptyLabel, desktop, web = WEB_LYRIC_FONTS }: RowSource): FontRow[] {
  const q = query.toLowerCase();
  const matches = (family: string) => family.toLowerCase().includes(q);
  const rows: FontRow[] = [];
  if (emptyLabel !== undefined && q === "") rows.push({ kind: "none", label: emptyLabel });
  const webMatches = web.filter(matches);
  if (webMatches.length > 0) {
    rows.push({ kind: "header", label: WEB_HEADER });
    for (const family of webMatches) rows.push({ kind: "font", family, installed: false });
  }
  rows.push({ kind: "header", label: DEVICE_HEADER });
  if (installed.length === 0) {
    rows.push({ kind: "header", label: desktop ? NO_INSTALLED_DESKTOP : NO_INSTALLED_BROWSER });
  } else {
    for (const family of installed) if (matches(family)) rows.push({ kind: "font", family, installed: true });
  }
  return rows;
}

/** The list's height: the view, or less when the rows are few. */
export function listHeight(count: number): number {
  return Math.min(VIEW_HEIGHT, count * ROW_HEIGHT + 8);
}

/** Indices [start, end) of the rows that exist at a scroll offset, overscan included. */
export function rowWindow(scrollTop: number, count: number): { start: number; end: number } {
  const start = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN);
  const end = Math.min(count, Math.ceil((scrollTop + VIEW_HEIGHT) / ROW_HEIGHT) + OVERSCAN);
  return { start, end: Math.max(start, end) };
}
