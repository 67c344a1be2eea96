// The loudness meter: measured on every display frame from the song's 16 kHz
// samples before the playhead, drawn only when its picture changes.
import { useEffect, useRef } from "react";
import { useAtomValue } from "jotai";
import { analysis } from "@/lib/model/editor";
import type { PlaybackClock } from "@/lib/clock";
import { drawMeter, FLOOR_DB, levelAt, MeterBallistics } from "@/lib/timeline";

function samplesOf(value: unknown): Float32Array | null {
  const pcm = (value as { pcm16k?: unknown } | null)?.pcm16k;
  return pcm instanceof Float32Array ? pcm : null;
}

export function LoudnessMeter({ clock }: { clock: PlaybackClock }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const pcm = samplesOf(useAtomValue(analysis));

  useEffect(() => {
    const meter = new MeterBallistics();
    let shown = "";
    let frame = 0;
    const tick = (now: number) => {
      frame = requestAnimationFrame(tick);
      const el = canvas.current;
      if (!el) return;
      meter.update(!clock.paused && pcm ? levelAt(pcm, clock.time()) : FLOOR_DB, now / 1000);
      const dpr = window.devicePixelRatio || 1;
      const width = el.clientWidth;
      const height = el.clientHeight;
      const key = `${meter.level.toFixed(2)} ${meter.peak.toFixed(2)} ${width} ${height} ${dpr}`;
      if (key === shown) return;
      shown = key;
      el.width = Math.round(width * dpr);
      el.height = Math.round(height * dpr);
      const ctx = el.getContext("2d");
      if (!ctx) return;
      ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
      drawMeter(ctx, width, height, meter.level, meter.peak);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [clock, pcm]);

  return <canvas ref={canvas} data-testid="loudness-meter" className="block h-full w-full" />;
}
