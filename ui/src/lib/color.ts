// Colours as "#rrggbb" and their hue/saturation/value form.

export interface Hsv {
  h: number; // 0 to 360
  s: number; // 0 to 1
  v: number; // 0 to 1
}

export function hexToHsv(hex: string): Hsv {
  const n = Number.parseInt(hex.slice(1, 7), 16);
  const r = ((n >> 16) & 255) / 255;
  const g = ((n >> 8) & 255) / 255;
  const b = (n & 255) / 255;
  const max = Math.max(r, g, b);
  const spread = max - Math.min(r, g, b);
  let h = 0;
  if (spread !== 0) {
    if (max === r) h = ((g - b) / spread) % 6;
    else if (max === g) h = (b - r) / spread + 2;
    else h = (r - g) / spread + 4;
  }
  return { h: (h * 60 + 360) % 360, s: max === 0 ? 0 : spread / max, v: max };
}

export function hsvToHex({ h, s, v }: Hsv): string {
  const channel = (n: number) => {
    const k = (n + h / 60) % 6;
    const c = v - v * s * Math.max(0, Math.min(k, 4 - k, 1));
    return Math.round(c * 255).toString(16).padStart(2, "0");
  };
  return `#${channel(5)}${channel(3)}${channel(1)}`;
}

/** Typed hex digits to a colour: three digits double each, six are taken; anything else is null. */
export function readHexInput(text: string): string | null {
  const digits = text.replace(/[^0-9a-fA-F]/g, "");
  if (digits.length === 3) return `#${[...digits].map((d) => d + d).join("")}`.toLowerCase();
  if (digits.length === 6) return `#${digits}`.toLowerCase();
  return null;
}

/** The six digits of a colour in upper case, without "#". */
export const hexDigits = (hex: string): string => hex.replace(/^#/, "").toUpperCase();

/** A typed opacity percentage to [0, 1]; null when it does not parse. */
export function readPercent(value: number | null): number | null {
  if (value === null) return null;
  return Math.min(100, Math.max(0, Math.round(value))) / 100;
}
