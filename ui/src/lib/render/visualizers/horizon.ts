// "horizon": a sliced sun over a skyline and a grid running towards the viewer.
import { withAlpha } from "../scenery/kit";
import { type VisualizerInput, levelAt } from "./input";

export function drawHorizon(v: VisualizerInput): void {
  const { ctx, u, Z, I, eps, K, t, W, H } = v;
  const yh = 0.64 * H;
  const R = 230 * u * Z * (0.8 + 0.2 * eps);
  const ys = yh - 0.25 * R;
  const cx = W / 2;
  const ground = withAlpha(v.style.background.color2, 1);

  // Sky glow, transparent beyond 2.6 R: only its square above the horizon is filled.
  const sky = ctx.createRadialGradient(cx, ys, 0.5 * R, cx, ys, 2.6 * R);
  sky.addColorStop(0, v.rampAt(0.7, 0.35));
  sky.addColorStop(1, v.rampAt(0.7, 0));
  ctx.fillStyle = sky;
  const gx0 = Math.max(0, cx - 2.6 * R);
  const gy0 = Math.max(0, ys - 2.6 * R);
  const gx1 = Math.min(W, cx + 2.6 * R);
  if (gx1 > gx0 && yh > gy0) ctx.fillRect(gx0, gy0, gx1 - gx0, yh - gy0);

  // The sun, cut into twelve bands whose gaps widen towards the bottom.
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, 0, W, Math.max(0, ys - R));
  for (let k = 0; k < 12; k++) {
    const gap = k < 6 ? 0 : (0.9 * (R / 12) * (k - 5)) / 6;
    ctx.rect(cx - R, ys - R + (2 * R * k) / 12 + gap, 2 * R, Math.max(0, R / 6 - gap));
  }
  ctx.clip();
  const sun = ctx.createLinearGradient(0, ys - R, 0, ys + R);
  sun.addColorStop(0, v.rampAt(1));
  sun.addColorStop(1, v.rampAt(0.35));
  ctx.fillStyle = sun;
  ctx.beginPath();
  ctx.arc(cx, ys, Math.max(0, R), 0, 2 * Math.PI);
  ctx.fill();
  ctx.restore();

  // Skyline and ground.
  ctx.beginPath();
  ctx.moveTo(0, yh);
  for (let j = 0; j <= 64; j++) {
    const level = levelAt(v, 1 - Math.abs(j / 64 - 0.5) * 2, 0.7);
    ctx.lineTo((W * j) / 64, yh - (8 * u + level * 150 * u * Z * I) * eps);
  }
  ctx.lineTo(W, yh);
  ctx.closePath();
  ctx.fillStyle = ground;
  ctx.fill();
  ctx.strokeStyle = v.rampAt(0.2, 0.6);
  ctx.lineWidth = 1.5 * u;
  ctx.stroke();
  ctx.fillRect(0, yh, W, H - yh);

  // The grid.
  const phase = (((0.6 * t) % 1) + 1) % 1;
  ctx.strokeStyle = v.rampAt(0, 0.35 + 0.4 * K);
  ctx.lineWidth = 1.3 * u;
  ctx.beginPath();
  for (let k = -14; k <= 14; k++) {
    ctx.moveTo(cx + 0.02 * k * W, yh);
    ctx.lineTo(cx + 0.2 * k * W, H);
  }
  for (let k = 0; k < 14; k++) {
    const y = yh + (H - yh) * ((k + phase) / 14) ** 2.4;
    ctx.moveTo(0, y);
    ctx.lineTo(W, y);
  }
  ctx.stroke();
}
