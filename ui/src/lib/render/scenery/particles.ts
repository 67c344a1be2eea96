// The drifting dust: a particle set made once per canvas size from seed
// 20260807, and its drawing at a time (drift with wrap-around, a push away
// from the centre on kicks, a twinkle).
import type { FrameContext } from "../frame";
import { Mulberry32 } from "./kit";

export interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  r: number;
  tone: number;
  tw: number;
}

export function particleCount(W: number, H: number): number {
  return Math.max(0, Math.round(Math.min(400, (220 * W * H) / 1166400)));
}

export function makeParticles(W: number, H: number): Particle[] {
  const u = Math.min(W, H) / 1080;
  const rng = new Mulberry32(20260807);
  const out: Particle[] = [];
  const n = particleCount(W, H);
  for (let i = 0; i < n; i++) {
    out.push({
      x: rng.next() * W,
      y: rng.next() * H,
      vx: (rng.next() - 0.5) * 14 * u,
      vy: (rng.next() - 0.5) * 14 * u,
      r: (0.6 + 1.3 * rng.next()) * u,
      tone: rng.next(),
      tw: 2 * Math.PI * rng.next(),
    });
  }
  return out;
}

const wrap = (v: number, size: number) => ((((v + 10) % (size + 20)) + size + 20) % (size + 20)) - 10;

export function drawParticles(f: FrameContext, set: readonly Particle[], t: number, kick: number, fade: number): void {
  const { ctx, width: W, height: H, u } = f;
  const cx = W / 2;
  const cy = H / 2;
  const push = kick * 70 * u;
  const grow = 1 + 1.2 * kick;
  const strength = (0.2 + 0.28 * kick) * fade;
  for (const p of set) {
    let x = wrap(p.x + p.vx * t, W);
    let y = wrap(p.y + p.vy * t, H);
    const dx = x - cx;
    const dy = y - cy;
    const dist = Math.hypot(dx, dy) || 1;
    x += (dx / dist) * push;
    y += (dy / dist) * push;
    ctx.fillStyle = f.rampAt(p.tone, strength * (0.55 + 0.45 * Math.sin(1.7 * t + p.tw)));
    ctx.beginPath();
    ctx.arc(x, y, Math.max(0, p.r * grow), 0, 2 * Math.PI);
    ctx.fill();
  }
}
