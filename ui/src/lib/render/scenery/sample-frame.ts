// A frame context made without the renderer, for the lab's contact sheets,
// benchmarks and tests: the unit, margin, frame index and levels as the
// renderer computes them, with envelopes chosen by the caller (1 by default).
import type { AudioAnalysis, FrameLevels } from "@/lib/audio/analysis-types";
import { type Style, defaultStyle } from "@/lib/model/schema";
import type { Ctx2D, FrameContext, Scene } from "../frame";
import { makeRampAt } from "./kit";

export interface SampleFrameOptions {
  t?: number;
  levels?: FrameLevels;
  style?: Style;
  title?: string;
  artist?: string;
  analysis?: AudioAnalysis | null;
  image?: CanvasImageSource | null;
  duration?: number;
  backgroundFade?: number;
  visualizerEnvelope?: number;
  lyricEnvelope?: number;
  lyricsIn?: number;
}

export function sampleScene(width: number, height: number, o: SampleFrameOptions = {}): Scene {
  return {
    width, height, style: o.style ?? defaultStyle(), lines: [], title: o.title ?? "", artist: o.artist ?? "",
    duration: o.duration ?? 180, analysis: o.analysis ?? null, image: o.image ?? null, mode: "audio",
  };
}

/** Levels with every band at `level` (or shaped by `shape(band)`), bass, kick and shake at the given values. */
export function sampleLevels(level: number, bass = level, kick = level, shape?: (band: number) => number): FrameLevels {
  const bars = new Float32Array(64);
  for (let i = 0; i < 64; i++) bars[i] = shape ? shape(i) : level;
  return { bars, bass, kick, shake: kick };
}

export function sampleFrame(ctx: Ctx2D, scene: Scene, o: SampleFrameOptions = {}): FrameContext {
  const style = scene.style;
  const { width, height } = scene;
  const u = Math.min(width, height) / 1080;
  const t = o.t ?? 10;
  const levels = o.levels ?? sampleLevels(0);
  const I = style.visualizer.intensity;
  return {
    ctx, scene, style, width, height, u,
    margin: Math.max(60 * u, 0.075 * width),
    t,
    k: Math.floor(t * 30),
    levels,
    bass: levels.bass * I,
    kick: levels.kick * I,
    shake: style.effects.shake ? levels.shake : 0,
    backgroundFade: o.backgroundFade ?? 1,
    visualizerEnvelope: o.visualizerEnvelope ?? 1,
    lyricEnvelope: o.lyricEnvelope ?? 1,
    lyricsIn: o.lyricsIn ?? 0,
    rampAt: makeRampAt(style.palette),
  };
}
