// Number handling shared by the controls: clamping, snapping to a step,
// reading typed text, the drag threshold.

/** A pointer must travel this far (straight-line, in pixels) before a press becomes a drag. */
export const DRAG_THRESHOLD = 4;

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** Decimals in the shortest decimal writing of `step` (0.05 → 2, 1e-7 → 7). */
export function stepDecimals(step: number): number {
  const text = String(step);
  const exp = /e-(\d+)$/.exec(text);
  if (exp) {
    const mantissa = text.split("e")[0]!;
    return Number(exp[1]) + (mantissa.split(".")[1]?.length ?? 0);
  }
  return text.split(".")[1]?.length ?? 0;
}

/** The nearest multiple of `step`, cut to the step's decimals so no floating-point tail shows. */
export function snapToStep(value: number, step: number): number {
  if (!(step > 0)) return value;
  const snapped = Math.round(value / step) * step;
  return Number(snapped.toFixed(Math.min(stepDecimals(step), 100)));
}

/** Snapped to the step, then clamped to [min, max]. */
export function snapClamp(value: number, step: number, min: number, max: number): number {
  return clamp(snapToStep(value, step), min, max);
}

/** Reads typed text: keeps digits, "." and "-", and gives null when that is not a finite number. */
export function parseTyped(text: string): number | null {
  const kept = text.replace(/[^0-9.\-]/g, "");
  if (kept === "") return null;
  const value = Number(kept);
  return Number.isFinite(value) ? value : null;
}

/** True once a pointer has moved the drag threshold or more from where it went down. */
export function passedThreshold(dx: number, dy: number): boolean {
  return Math.hypot(dx, dy) >= DRAG_THRESHOLD;
}

/** The value of one keyboard step: one step, ten with Shift, snapped and clamped. */
export function stepBy(value: number, direction: 1 | -1, shift: boolean, step: number, min: number, max: number): number {
  return snapClamp(value + direction * step * (shift ? 10 : 1), step, min, max);
}

/** The slider value at a pointer x: the fill starts with an 8 px sliver. */
export function sliderValueAt(x: number, left: number, width: number, min: number, max: number, step: number): number {
  const fraction = clamp((x - left - 8) / (width - 8), 0, 1);
  return snapClamp(min + fraction * (max - min), step, min, max);
}

/** Fill width of a slider: 8 px plus the value's fraction of the rest. */
export function sliderFillWidth(value: number, min: number, max: number, width: number): number {
  const fraction = max > min ? (clamp(value, min, max) - min) / (max - min) : 0;
  return 8 + fraction * (width - 8);
}
