// The helpers backgrounds, effects and visualizers share with the renderer
// (clamping and easing, the seeded generator, style colours, the palette
// ramp, font strings), and `finite`, which keeps NaN away from canvas calls.
import { Ramp } from "../shared";

export { clamp01, easeOut, withAlpha } from "../shared";
export { Mulberry32, mulberry32 } from "../random";
export { familyList, introFont } from "../fonts";

/** A number that is finite, else 0: bad input never reaches a canvas call that throws on NaN. */
export function finite(x: number): number {
  return Number.isFinite(x) ? x : 0;
}

/** `rampAt` over a palette, as the renderer offers it. */
export function makeRampAt(palette: readonly string[]): (p: number, alpha?: number) => string {
  const ramp = new Ramp(palette);
  return (p, alpha = 1) => ramp.at(p, alpha);
}
