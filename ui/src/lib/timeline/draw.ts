// Draws the timeline's back layer, the part of it in view only: the ruler's
// ticks and labels, the faint lane lines, and the audio and vocals strips
// with their waveforms, column by column from the peak arrays.
import type { Ctx2D } from "../render/frame";
import { LANE_COLORS, RULER_HEIGHT, type LaneColors, type LaneLayout } from "./lanes";
import { ticksInView } from "./ticks";
import { barHalfHeight, columnPeaks } from "./waveform";

export interface TimelineView {
  width: number;
  height: number;
  scrollLeft: number;
  zoom: number;
  duration: number;
  layout: LaneLayout;
  mediaName: string;
  peaks: Float32Array | null;
  /** The vocals' peaks with stems, else null. */
  vocalPeaks: Float32Array | null;
  vocalsOff: boolean;
}

const MAJOR_TICK = 9;
const MINOR_TICK = 3;
const STRIP_INSET = 4;
const STRIP_HEIGHT = 40;
const TITLE_BAND = 12;
const TICK_FONT = "300 10px 'JetBrains Mono Variable', monospace";
const TITLE_FONT = "11px 'Figtree Variable', sans-serif";
const white = (alpha: number) => `rgba(255,255,255,${alpha})`;

function drawRuler(ctx: Ctx2D, v: TimelineView): void {
  ctx.font = TICK_FONT;
  ctx.textBaseline = "alphabetic";
  for (const tick of ticksInView(v.scrollLeft, v.width, v.zoom)) {
    const height = tick.major ? MAJOR_TICK : MINOR_TICK;
    ctx.fillStyle = white(tick.major ? 0.22 : 0.1);
    ctx.fillRect(tick.x - 0.5, RULER_HEIGHT - height, 1, height);
    if (tick.label) {
      ctx.fillStyle = white(0.4);
      ctx.fillText(tick.label, tick.x + 4, 18);
    }
  }
}

function drawFaintLines(ctx: Ctx2D, v: TimelineView): void {
  const line = (y: number, alpha: number) => {
    ctx.fillStyle = white(alpha);
    ctx.fillRect(0, y - 0.5, v.width, 1);
  };
  line(35.5, 0.06);
  line(99.5, 0.03);
  line(v.layout.audioTop + 0.5, 0.03);
  line(v.layout.audioTop + 47.5, 0.03);
}

function drawStrip(ctx: Ctx2D, v: TimelineView, top: number, title: string, colors: LaneColors, peaks: Float32Array | null, alpha = 1): void {
  const left = -v.scrollLeft;
  const right = v.duration * v.zoom - v.scrollLeft;
  if (right <= 0 || left >= v.width) return;
  ctx.save();
  ctx.globalAlpha = alpha;
  ctx.beginPath();
  ctx.roundRect(left, top, right - left, STRIP_HEIGHT, 4);
  ctx.clip();
  ctx.fillStyle = colors.background;
  ctx.fillRect(Math.max(0, left), top, Math.min(v.width, right) - Math.max(0, left), STRIP_HEIGHT);
  if (peaks) {
    const columns = columnPeaks(peaks, Math.max(0, v.scrollLeft), v.width, v.zoom);
    const start = Math.max(0, left);
    const middle = top + TITLE_BAND + (STRIP_HEIGHT - TITLE_BAND) / 2;
    ctx.fillStyle = colors.block;
    for (let x = 0; x < columns.length && start + x < v.width; x++) {
      const half = barHalfHeight(columns[x]!, STRIP_HEIGHT);
      ctx.fillRect(start + x, middle - half, 1, 2 * half);
    }
  }
  ctx.fillStyle = colors.text;
  ctx.font = TITLE_FONT;
  ctx.textBaseline = "alphabetic";
  ctx.fillText(title, left + 6, top + 10);
  ctx.restore();
}

export function drawTimeline(ctx: Ctx2D, v: TimelineView): void {
  ctx.clearRect(0, 0, v.width, v.height);
  drawFaintLines(ctx, v);
  drawRuler(ctx, v);
  if (v.layout.vocalsTop !== null) {
    const title = v.vocalsOff ? "Vocals · off" : "Vocals";
    drawStrip(ctx, v, v.layout.vocalsTop + STRIP_INSET, title, LANE_COLORS.vocals, v.vocalPeaks, v.vocalsOff ? 0.3 : 1);
  }
  drawStrip(ctx, v, v.layout.audioTop + STRIP_INSET, v.mediaName || "Audio", LANE_COLORS.audio, v.peaks);
}
