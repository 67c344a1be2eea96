// The loudness meter: measured on every display frame of the clock's loop
// from the song's 16 kHz samples before the playhead (so it rests while the
// clock is held), drawn only when its picture changes.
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
    const el = canvas.current;
    if (!el) return;
    const meter = new MeterBallistics();
    // The size is read when it changes, never per frame: a read there would
    // lay out the page in the middle of every frame's work.
    const size = { width: el.clientWidth, height: el.clientHeight, dpr: window.devicePixelRatio || 1, changed: true };
    const observer = new ResizeObserver(() => {
      size.width = el.clientWidth;
      size.height = el.clientHeight;
      size.dpr = window.devicePixelRatio || 1;
      size.changed = true;
    });
    observer.observe(el);
    let shown = "";
    const tick = () => {
      meter.update(!clock.paused && pcm ? levelAt(pcm, clock.time()) : FLOOR_DB, performance.now() / 1000);
      const key = `${meter.level.toFixed(2)} ${meter.peak.toFixed(2)}`;
      if (key === shown && !size.changed) return;
      shown = key;
      const { width, height, dpr } = size;
      if (size.changed) {
        // A new size clears the canvas and its state.
        el.width = Math.round(width * dpr);
        el.height = Math.round(height * dpr);
        size.changed = false;
      }
      const ctx = el.getContext("2d");
      if (!ctx) return;
      ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
      drawMeter(ctx, width, height, meter.level, meter.peak);
    };
    const stop = clock.everyFrame(tick);
    return () => {
      stop();
      observer.disconnect();
    };
  }, [clock, pcm]);

  return <canvas ref={canvas} data-testid="loudness-meter" className="block h-full w-full" />;
}
