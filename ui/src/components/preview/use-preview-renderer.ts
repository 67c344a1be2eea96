// The preview canvas's drawing: one renderer for the canvas, the scene handed
// over whenever one of its inputs changes, the lyric faces loaded on a style
// change, and every frame drawn from the playback clock (never from a React
// render), keeping the project's thumbnail and the active line fresh.
import { useEffect, useRef } from "react";
import { useAtomValue, useStore } from "jotai";
import type { AudioAnalysis } from "@/lib/audio/analysis-types";
import { emptyLevels, levelsAt } from "@/lib/audio/levels";
import type { PlaybackClock } from "@/lib/clock";
import {
  activeLineId, analysis, coverImage, currentArtist, currentDuration, currentLines, currentMode, currentStyle, currentTitle,
  replaceProject,
} from "@/lib/model/editor";
import { ensureFonts } from "@/lib/native";
import { activeLineAt, previewFonts, ThumbnailSchedule, videoFrameSource, type Size } from "@/lib/preview";
import { KaraokeRenderer } from "@/lib/render";
import { encodeThumbnail } from "./encode-thumbnail";

/** The analysis when it is a complete one (tests may hold a partial record). */
function fullAnalysis(value: unknown): AudioAnalysis | null {
  const a = value as AudioAnalysis | null;
  return a && a.bars instanceof Float32Array && a.strikes instanceof Float32Array && a.frames > 0 ? a : null;
}

export function usePreviewRenderer(canvasRef: React.RefObject<HTMLCanvasElement | null>, clock: PlaybackClock, pixels: Size): void {
  const store = useStore();
  const rendererRef = useRef<KaraokeRenderer | null>(null);
  const style = useAtomValue(currentStyle);
  const lines = useAtomValue(currentLines);
  const duration = useAtomValue(currentDuration);
  const found = useAtomValue(analysis);
  const image = useAtomValue(coverImage);
  const title = useAtomValue(currentTitle);
  const artist = useAtomValue(currentArtist);
  const mode = useAtomValue(currentMode) ?? "audio";
  const songAnalysis = fullAnalysis(found);
  const styleRef = useRef(style);
  styleRef.current = style;

  // The scene: its canvas size, style, lines, texts, duration, analysis, image and mode.
  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || !style || pixels.width < 1 || pixels.height < 1) return;
    if (canvas.width !== pixels.width) canvas.width = pixels.width;
    if (canvas.height !== pixels.height) canvas.height = pixels.height;
    if (!rendererRef.current) {
      const ctx = canvas.getContext("2d", { alpha: false });
      if (!ctx) return;
      rendererRef.current = new KaraokeRenderer(ctx);
    }
    rendererRef.current.set({
      width: pixels.width, height: pixels.height, style, lines, title, artist, duration, analysis: songAnalysis, image, mode,
    });
    clock.invalidate();
  }, [canvasRef, clock, pixels.width, pixels.height, style, lines, title, artist, duration, songAnalysis, image, mode]);

  // The lyric faces: once they are in, or have failed, the text is measured
  // again with what did load (a family whose font command fails falls back).
  useEffect(() => {
    if (!style) return;
    let live = true;
    void Promise.allSettled(previewFonts(style).map(([font, sample]) => ensureFonts(font, sample))).then(() => {
      if (!live || styleRef.current !== style) return;
      rendererRef.current?.relayout();
      clock.invalidate();
    });
    return () => {
      live = false;
    };
  }, [clock, style]);

  // Drawing, the thumbnail and the active line, on the clock's frames.
  useEffect(() => {
    const levels = emptyLevels();
    const schedule = new ThumbnailSchedule(performance.now());
    let wake: ReturnType<typeof setTimeout> | null = null;
    const thumbnail = (canvas: HTMLCanvasElement) => {
      if (store.get(analysis) === null) return;
      const now = performance.now();
      if (!schedule.due(now)) {
        // A frame that changed since the last thumbnail gets one when it is due.
        wake ??= setTimeout(() => {
          wake = null;
          clock.invalidate();
        }, schedule.dueAt() - now);
        return;
      }
      schedule.taken(now);
      const thumb = encodeThumbnail(canvas);
      if (thumb) replaceProject((p) => ({ ...p, thumb }), store);
    };
    const draw = (t: number) => {
      const renderer = rendererRef.current;
      const canvas = canvasRef.current;
      const scene = renderer?.scene;
      if (!renderer || !canvas || !scene) return;
      renderer.draw(t, levelsAt(scene.analysis, t, levels), videoFrameSource(scene.mode, clock.video()));
      thumbnail(canvas);
      const id = activeLineAt(scene.lines, t);
      if (store.get(activeLineId) !== id) store.set(activeLineId, id);
    };
    const unsubscribe = clock.subscribe(draw);
    return () => {
      unsubscribe();
      if (wake) clearTimeout(wake);
    };
  }, [canvasRef, clock, store]);
}
