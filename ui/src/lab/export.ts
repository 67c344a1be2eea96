// The video export's modules, for tests inside a window, with a plain
// stand-in drawer (a fill, level bars and the current lyric line) for runs
// that do not need the lyric renderer, a helper that exports a song with
// either drawer (the real renderer in a built-in template's style), and the
// export tab mounted alone over a project of its own.
export * from "../lib/export/index";
export { analyseAudio } from "../lib/audio/analysis-client";
export { StemMixer } from "../lib/audio/mixer";
export { sampleProject } from "../lib/model/fixtures";
export { renderMixdown } from "../lib/audio/mixdown";
export { decodeAudioFile } from "../lib/audio/decode-file";
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { createStore, Provider } from "jotai";
import { ExportTab } from "../components/export-panel";
import { TooltipProvider } from "../components/ui/tooltip";
import { stemMixer as stemMixerCell } from "../lib/audio/mixer";
import { PlaybackClock } from "../lib/clock";
import * as editorCells from "../lib/model/editor";
import type { AudioAnalysis, FrameLevels } from "../lib/audio/analysis-types";
import { analyseAudio } from "../lib/audio/analysis-client";
import type { SampleBuffer } from "../lib/audio/samples";
import { sampleProject } from "../lib/model/fixtures";
import type { Scene } from "../lib/render/frame";
import type { FrameDrawer } from "../lib/export/pipeline";
import { exportVideo, type VideoExportResult } from "../lib/export/export-video";
import { pageExportEnv } from "../lib/export/page-env";
import type { ExportAudioCodec, ExportSettings } from "../lib/export/settings";
import "../lib/fonts/faces";
import type { Style } from "../lib/model/schema";
import { KaraokeRenderer, lyricFont, romanLineFont } from "../lib/render";
import { introFont } from "../lib/render/fonts";
import { builtinTemplate } from "../lib/templates";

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
  /** Draw with the real renderer in this built-in template's style; the stand-in drawer when absent. */
  templateId?: string;
  /** Called with the export's canvas after the middle frame is drawn. */
  onMiddleFrame?: (canvas: OffscreenCanvas) => void | Promise<void>;
}

const KHMER_SAMPLE = "ក្ញុំស្រឡាញ់ Aa";

/** A built-in template's style, to change freely. */
export function templateStyle(id: string): Style {
  const template = builtinTemplate(id);
  if (!template) throw new Error(`no template ${id}`);
  return structuredClone(template.style) as Style;
}

/** The fonts a frame of `style` draws with. */
export const rendererFonts = (style: Style): [string, string][] =>
  [lyricFont(style, 40), romanLineFont(style, 30), introFont(style, 40)].map((font) => [font, KHMER_SAMPLE]);

/** Wraps a drawer so that `onMiddle` sees the canvas once the frame at `middle` is drawn. */
function watchMiddle(drawer: FrameDrawer, ctx: OffscreenCanvasRenderingContext2D, middle: number, onMiddle?: SongExport["onMiddleFrame"]): FrameDrawer {
  if (!onMiddle) return drawer;
  let seen = false;
  return {
    set: (scene) => drawer.set(scene),
    draw: (t, levels, video) => {
      drawer.draw(t, levels, video);
      if (!seen && t >= middle) {
        seen = true;
        void onMiddle(ctx.canvas as OffscreenCanvas);
      }
    },
  };
}

/** Exports a song with the stand-in drawer and saves it; also gives the pipeline's timings. */
export async function exportSong(job: SongExport): Promise<VideoExportResult & { timings: Record<string, number> }> {
  const analysis = job.analysis ?? (await analyseAudio(job.song));
  const style = job.templateId ? templateStyle(job.templateId) : undefined;
  const project = sampleProject({ name: job.name, lines: sampleLines(analysis.duration), ...(style ? { style } : {}) });
  const middle = analysis.duration / 2;
  const env = style
    ? pageExportEnv((ctx) => watchMiddle(new KaraokeRenderer(ctx), ctx, middle, job.onMiddleFrame), rendererFonts)
    : pageExportEnv((ctx) => watchMiddle(new StandInDrawer(ctx), ctx, middle, job.onMiddleFrame), () => [[STAND_IN_FONT, "ក Aa"]]);
  const result = await exportVideo({
    projectName: job.name, karaokeLr: job.karaokeLr ?? false, project, analysis, media: job.song, mix: job.mix ?? null,
    image: null, settings: job.settings, onProgress: job.onProgress, signal: job.signal,
    audioCodecs: job.audioCodecs,
  }, env);
  return { ...result, timings: { ...env.pipeline.timings } };
}

export * as panelState from "../lib/export/panel-state";
export { stemMixer } from "../lib/audio/mixer";

export interface ExportTabMount {
  /** The song file; analysed here when `analysis` is absent. */
  song: Blob;
  analysis?: AudioAnalysis;
  /** Project fields over the sample project (named "Song", Khmer lines every 2.5 s). */
  project?: Record<string, unknown>;
  /** Stems loaded into the page's mixer and marked ready. */
  stems?: { instrumental: Blob; vocals: Blob };
}

/**
 * Shows the export tab alone in a 300 px column on the right, over a store of
 * its own holding the project, its song, analysis and (optionally) stems;
 * its notifications show in the page's own list.
 */
export async function mountExportTab(job: ExportTabMount) {
  const analysis = job.analysis ?? (await analyseAudio(job.song));
  const project = sampleProject({ name: "Song", lines: sampleLines(analysis.duration), duration: analysis.duration, ...job.project });
  const store = createStore();
  store.set(editorCells.currentProject, project);
  store.set(editorCells.analysis, analysis);
  store.set(editorCells.mediaBlob, job.song);
  if (job.stems) {
    await stemMixerCell.load(job.stems.instrumental, job.stems.vocals);
    store.set(editorCells.stemsReady, true);
  }
  const clock = new PlaybackClock();
  let paused = 0;
  const pause = clock.pause.bind(clock);
  clock.pause = () => {
    paused++;
    pause();
  };
  const host = document.createElement("div");
  host.dataset.testid = "export-tab-host";
  host.style.cssText = "position:fixed;top:0;right:0;width:300px;height:100vh;overflow:auto;z-index:100;background:var(--color-sidebar)";
  document.body.append(host);
  const root = createRoot(host);
  root.render(createElement(Provider, { store }, createElement(TooltipProvider, null,
    createElement(ExportTab, { clock }))));
  return {
    store,
    host,
    project: () => store.get(editorCells.currentProject),
    pauses: () => paused,
    unmount() {
      root.unmount();
      host.remove();
    },
  };
}
