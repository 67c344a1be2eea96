// The ruler's ticks: the major step is the first that is at least 90 pixels
// wide at the zoom, with five minor steps to each.
import { formatTime } from "../clock/format";

export const TICK_STEPS = [0.1, 0.25, 0.5, 1, 2, 5, 10, 15, 30, 60, 120] as const;
const MIN_MAJOR_PX = 90;
const MINORS = 5;
/** Tick times are sums of decimal steps: 2.3 must not read 2.29. */
const LABEL_NUDGE = 1e-6;

export const majorStep = (zoom: number): number =>
  TICK_STEPS.find((step) => step * zoom >= MIN_MAJOR_PX) ?? TICK_STEPS[TICK_STEPS.length - 1]!;

export interface Tick {
  /** In view pixels, on the pixel's middle. */
  x: number;
  major: boolean;
  label: string | null;
}

/** The ticks inside a view of `width` pixels scrolled by `scrollLeft`. */
export function ticksInView(scrollLeft: number, width: number, zoom: number): Tick[] {
  const major = majorStep(zoom);
  const minor = major / MINORS;
  const hundredths = major < 1;
  const first = Math.max(0, Math.floor(scrollLeft / zoom / minor));
  const last = Math.ceil((scrollLeft + width) / zoom / minor);
  const ticks: Tick[] = [];
  for (let i = first; i <= last; i++) {
    const x = Math.round(i * minor * zoom - scrollLeft) + 0.5;
    if (x < 0 || x > width) continue;
    const isMajor = i % MINORS === 0;
    ticks.push({ x, major: isMajor, label: isMajor ? formatTime((i / MINORS) * major + LABEL_NUDGE, hundredths) : null });
  }
  return ticks;
}
