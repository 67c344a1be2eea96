// Draws the loudness meter: dB marks, the track, the level bar in a
// green-to-red gradient, the peak line, and "M" with the level under it.
import type { Ctx2D } from "../render/frame";
import { FLOOR_DB, METER_MARKS, meterLabel, meterY } from "./meter";

const TOP = 12;
const BOTTOM = 22;
const BAR = 14;
const MARK_FONT = "300 9px 'JetBrains Mono Variable', monospace";
const white = (alpha: number) => `rgba(255,255,255,${alpha})`;

export function drawMeter(ctx: Ctx2D, width: number, height: number, level: number, peak: number): void {
  ctx.clearRect(0, 0, width, height);
  const span = Math.max(1, height - TOP - BOTTOM);
  const y = (db: number) => meterY(db, TOP, span);
  const barX = width / 2 + 3;
  const bottom = TOP + span;

  ctx.font = MARK_FONT;
  ctx.textAlign = "right";
  ctx.textBaseline = "middle";
  for (const mark of METER_MARKS) {
    ctx.fillStyle = white(0.3);
    ctx.fillText(String(mark), barX - 9, y(mark));
    ctx.fillStyle = white(0.12);
    ctx.fillRect(barX - 6, Math.round(y(mark)), 3, 1);
  }
  ctx.fillStyle = white(0.06);
  ctx.fillRect(barX, TOP, BAR, span);

  if (level > FLOOR_DB) {
    const gradient = ctx.createLinearGradient(0, bottom, 0, TOP);
    const at = (db: number) => (db - FLOOR_DB) / -FLOOR_DB;
    gradient.addColorStop(0, "hsl(125 85% 50%)");
    gradient.addColorStop(at(-12), "hsl(125 85% 50%)");
    gradient.addColorStop(at(-6), "hsl(46 90% 58%)");
    gradient.addColorStop(at(0), "hsl(1 90% 60%)");
    ctx.fillStyle = gradient;
    ctx.fillRect(barX, y(level), BAR, bottom - y(level));
  }
  if (peak > FLOOR_DB) {
    ctx.fillStyle = white(0.85);
    ctx.fillRect(barX, y(peak) - 0.75, BAR, 1.5);
  }

  ctx.textAlign = "center";
  ctx.fillStyle = white(0.5);
  ctx.fillText("M", barX + BAR / 2, bottom + 11);
  ctx.textAlign = "left";
  ctx.fillText(meterLabel(level), barX + BAR + 6, bottom + 11);
}
