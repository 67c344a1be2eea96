// What the renderer hands to the pieces a frame is made of (backgrounds,
// effects, visualizers): the scene, the unit, this frame's time, levels and
// envelopes, and the shared drawing helpers. One object per renderer, filled
// anew each frame, so drawing allocates nothing for it.
import type { AudioAnalysis, FrameLevels } from "@/lib/audio/analysis-types";
import type { LyricLine, Style } from "@/lib/model/schema";

export type Ctx2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export interface Scene {
  width: number;
  height: number;
  style: Style;
  lines: LyricLine[];
  title: string;
  artist: string;
  duration: number;
  analysis: AudioAnalysis | null;
  image: CanvasImageSource | null;
  mode: "audio" | "video";
}

export interface FrameContext {
  ctx: Ctx2D;
  scene: Scene;
  style: Style;
  width: number;
  height: number;
  u: number; // min(width, height) / 1080
  margin: number;
  t: number; // song time, seconds
  k: number; // frame index, floor(t × 30)
  levels: FrameLevels;
  bass: number; // levels.bass × visualizer intensity
  kick: number; // levels.kick × visualizer intensity
  shake: number; // levels.shake when shake is on, else 0
  backgroundFade: number;
  visualizerEnvelope: number;
  lyricEnvelope: number;
  lyricsIn: number; // the time the lyrics begin to fade in
  rampAt(p: number, alpha?: number): string;
}
