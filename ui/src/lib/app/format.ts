// Sizes, ages and durations as the screens show them.

const half = (x: number) => Math.floor(x + 0.5); // halves go up, also below zero

/** 1,500,000,000 → "1.5 GB"; 1,000,001 → "1 MB"; 1,000,000 → "1000 KB". */
export function formatSize(bytes: number): string {
  if (bytes > 1e9) return `${(half((bytes / 1e9) * 10) / 10).toFixed(1)} GB`;
  if (bytes > 1e6) return `${half(bytes / 1e6)} MB`;
  return `${half(bytes / 1e3)} KB`;
}

// Made on first use: the formatter loads locale data, which start-up does not need.
let formatter: Intl.RelativeTimeFormat | null = null;
const relative = () => (formatter ??= new Intl.RelativeTimeFormat("en", { numeric: "auto" }));

/** How long ago (or ahead) `time` (ms) is: "just now", "5 minutes ago", "yesterday", "in 2 hours". */
export function relativeTime(time: number, now: number = Date.now()): string {
  const seconds = (time - now) / 1000;
  const size = Math.abs(seconds);
  if (size < 60) return "just now";
  if (size < 3600) return relative().format(half(seconds / 60), "minute");
  if (size < 86400) return relative().format(half(seconds / 3600), "hour");
  return relative().format(half(seconds / 86400), "day");
}

/** Seconds as minutes and two-digit seconds: 185 → "3:05". */
export function formatDuration(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}
