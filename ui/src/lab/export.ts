// The video export's modules, for tests inside a window, with a plain
// stand-in drawer (a fill, level bars and the current lyric line) for runs
// that do not need the lyric renderer, and a helper that exports a song.
export * from "../lib/export/index";
export { analyseAudio } from "../lib/audio/analysis-client";
export { StemMixer } from "../lib/audio/mixer";
export { sampleProject } from "../lib/model/fixtures";
import type { AudioAnalysis, FrameLevels } from "../lib/audio/analysis-types";
import { analyseAudio } from "../lib/audio/analysis-client";
import type { SampleBuffer } from "../lib/audio/samples";
import { sampleProject } from "../lib/model/fixtures";
import type { Scene } from "../lib/render/frame";
import type { FrameDrawer } from "../lib/export/pipeline";
import { exportVideo, type VideoExportResult } from "../lib/export/export-video";
import { pageExportEnv } from "../lib/export/page-env";
import type { ExportAudioCodec, ExportSettings } from "../lib/export/settings";

const STAND_IN_FONT = '600 64px "Kantumruy Pro", sans-serif';

export class StandInDrawer implements FrameDrawer {
  private scene: Scene | null = null;
  constructor(private readonly ctx: OffscreenCanvasRenderingContext2D) {}
  set(scene: Scene): void {
    this.scene = scene;
  }
  draw(t: number, levels: FrameLevels): void {
    const s = this.scene;
    if (!s) return;
    const { ctx } = this;
    const u = Math.min(s.width, s.height) / 1080;
    ctx.fillStyle = "#101828";
    ctx.fillRect(0, 0, s.width, s.height);
    ctx.fillStyle = "#24B1B1";
    const w = s.width / levels.bars.length;
    levels.bars.forEach((v, i) => ctx.fillRect(i * w, s.height - v * 300 * u, w - 2 * u, v * 300 * u));
    ctx.fillStyle = "#E37434";
    ctx.fillRect(0, 0, (s.width * t) / Math.max(s.duration, 1e-6), 12 * u);
    const line = s.lines.find((l) => l.words.length > 0 && t < l.words[l.words.length - 1]!.end) ?? s.lines.at(-1);
    ctx.font = STAND_IN_FONT.replace("64px", `${Math.round(64 * u)}px`);
    ctx.textAlign = "center";
    ctx.fillStyle = "#FFE2AF";
    ctx.fillText(line ? line.words.map((w) => w.text).join(" ") : "", s.width / 2, s.height / 2);
    ctx.fillText(t.toFixed(2), s.width / 2, s.height / 2 + 100 * u);
  }
}

/** The lyric lines of the window tests: a Khmer line every 2.5 s. */
export const sampleLines = (duration: number) => {
  const words = ["ខ្ញុំ", "ស្រឡាញ់", "អ្នក", "ភ្លៀង", "ធ្លាក់", "យប់", "នេះ", "ផ្កា"];
  const lines = [];
  for (let t = 0.5, k = 0; t + 2 <= duration; t += 2.5, k++) {
    lines.push({ id: `l${k}`, words: [0, 1].map((j) => ({ text: words[(2 * k + j) % words.length]!, start: t + j, end: t + j + 0.9 })) });
  }
  return lines;
};

export interface SongExport {
  song: Blob;
  name: string;
  settings: ExportSettings;
  analysis?: AudioAnalysis;
  mix?: SampleBuffer | null;
  karaokeLr?: boolean;
  onProgress?: (fraction: number) => void;
  signal?: AbortSignal;
  audioCodecs?: readonly ExportAudioCodec[];
}

/** Exports a song with the stand-in drawer and saves it; also gives the pipeline's timings. */
export async function exportSong(job: SongExport): Promise<VideoExportResult & { timings: Record<string, number> }> {
  const analysis = job.analysis ?? (await analyseAudio(job.song));
  const project = sampleProject({ name: job.name, lines: sampleLines(analysis.duration) });
  const env = pageExportEnv((ctx) => new StandInDrawer(ctx), () => [[STAND_IN_FONT, "ក Aa"]]);
  const result = await exportVideo({
    projectName: job.name, karaokeLr: job.karaokeLr ?? false, project, analysis, media: job.song, mix: job.mix ?? null,
    image: null, settings: job.settings, onProgress: job.onProgress, signal: job.signal,
    audioCodecs: job.audioCodecs,
  }, env);
  return { ...result, timings: { ...env.pipeline.timings } };
}
