// How the inspector writes numbers and reads typed ones back, and the
// swatches every colour field offers.
import { parseTyped } from "@/lib/number";

/** 0.42 → "42%". */
export const percent = (value: number): string => `${Math.round(value * 100)}%`;
/** 1.8 → "1.80×". */
export const multiplier = (value: number): string => `${value.toFixed(2)}×`;
/** 12.4 → "12". */
export const whole = (value: number): string => String(Math.round(value));

export type FormatName = "whole" | "percent" | "multiplier" | "plain";
export const FORMATS: Record<FormatName, (value: number) => string> = {
  whole,
  percent,
  multiplier,
  plain: String,
};

/** Typed text read back in a format's unit: a percent field reads "42" and "42%" as 0.42. */
export const READERS: Record<FormatName, (text: string) => number | null> = {
  whole: parseTyped,
  percent: (text) => {
    const v = parseTyped(text);
    return v === null ? null : v / 100;
  },
  multiplier: parseTyped,
  plain: parseTyped,
};

export const GREY_RAMP = ["#ffffff", "#e5e5e5", "#a3a3a3", "#404040", "#171717", "#000000"] as const;

/** The palette followed by the grey ramp, each colour once (ignoring case), in that order. */
export function swatchesFor(palette: readonly string[]): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const c of [...palette, ...GREY_RAMP]) {
    const key = c.toLowerCase();
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(c);
  }
  return out;
}
