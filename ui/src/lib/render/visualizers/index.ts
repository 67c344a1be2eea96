// The audio visualizers, each a pure function of the frame (time, levels,
// palette, size), drawn under the camera at the visualizer's opacity:
// `drawVisualizer` draws the style's kind; "none" draws nothing.
import type { VisualizerKind } from "@/lib/model/enums";
import type { FrameContext } from "../frame";
import { drawConstellation, drawRain } from "./fields";
import { drawHorizon } from "./horizon";
import { type VisualizerInput, emptyInput, readInput } from "./input";
import { drawBadge, drawBars, drawBlocks } from "./meters";
import { drawDots, drawHalo, drawOrb, drawPulse, drawRing } from "./round";
import { drawLine, drawRibbon, drawWave } from "./waves";

export { credit } from "./meters";
export { dropCount, starCount } from "./fields";

const DRAW: Record<VisualizerKind, ((v: VisualizerInput) => void) | null> = {
  ring: drawRing,
  bars: drawBars,
  wave: drawWave,
  orb: drawOrb,
  line: drawLine,
  pulse: drawPulse,
  dots: drawDots,
  blocks: drawBlocks,
  halo: drawHalo,
  constellation: drawConstellation,
  ribbon: drawRibbon,
  rain: drawRain,
  horizon: drawHorizon,
  badge: drawBadge,
  none: null,
};

const input = emptyInput();

export function drawVisualizer(frame: FrameContext): void {
  const draw = DRAW[frame.style.visualizer.kind];
  if (!draw || !(frame.width > 0) || !(frame.height > 0)) return;
  const ctx = frame.ctx;
  ctx.save();
  try {
    draw(readInput(frame, input));
  } finally {
    ctx.restore();
  }
}
