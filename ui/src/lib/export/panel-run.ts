// What the export tab's buttons run on the page: the video export of the
// open project (its song, analysis, cover and, for the stems track, the
// offline mixdown) and the audio file export, both from the shared cells.
// While the video export runs the editor stands still: its clock asks for
// no display frames and the stem mixer's (paused) audio context is
// suspended, so the frame loop has the page and the machine to itself; the
// frames are drawn by frame workers beside it.
import type { AudioAnalysis } from "../audio/analysis-types";
import { exportAudioFile, type AudioExportFormat, type AudioExportResult, type AudioExportSource } from "../audio/export-audio";
import { pageAudioExportEnv } from "../audio/export-env";
import { stemMixer } from "../audio/mixer";
import * as cells from "../model/editor";
import type { Store } from "../model/editor";
import { KaraokeRenderer } from "../render/renderer";
import { exportVideo, type VideoExportEnv, type VideoExportResult } from "./export-video";
import { exportFonts } from "./fonts";
import { frameWorkerCount, pageExportEnv } from "./page-env";
import { isKaraokeLr, usesStemMix, type ChannelChoice } from "./panel-state";
import type { ExportSettings } from "./settings";

export const NO_SONG = "The song is not loaded yet";

export interface PanelVideoJob {
  settings: ExportSettings;
  channels: ChannelChoice;
  signal: AbortSignal;
  onProgress(fraction: number): void;
  pause(): void;
  /** Stops the editor's display frames until the returned release is called. */
  hold?(): () => void;
}

/** What a video export quiets on the page while it runs. */
export interface QuietParts {
  hold?: () => () => void;
  /** The stem mixer's audio context, if any. */
  context: Pick<AudioContext, "state" | "suspend" | "resume"> | null;
}

/**
 * Holds the page's frames and suspends a running audio context; the
 * returned function undoes both (the context resumed only if it was running).
 */
export async function quietPage({ hold, context }: QuietParts): Promise<() => void> {
  const release = hold?.() ?? (() => {});
  const suspended = context?.state === "running" ? context : null;
  await suspended?.suspend().catch(() => {});
  return () => {
    release();
    void suspended?.resume().catch(() => {});
  };
}

/** The video export of the open project; `env` replaces the page's pipeline and bridge in tests. */
export async function runVideoExport(store: Store, job: PanelVideoJob, env?: VideoExportEnv): Promise<VideoExportResult> {
  const project = store.get(cells.currentProject);
  const analysis = store.get(cells.analysis) as AudioAnalysis | null;
  const media = store.get(cells.mediaBlob);
  if (!project || !analysis || !media) throw new Error(NO_SONG);
  const stemsReady = store.get(cells.stemsReady);
  const use = env ?? pageExportEnv((ctx) => new KaraokeRenderer(ctx), exportFonts, job.pause, frameWorkerCount());
  const karaokeLr = isKaraokeLr(project.audioTrack, stemsReady, job.channels);
  use.pause?.();
  const restore = await quietPage({ hold: job.hold, context: stemMixer.ctx });
  try {
    const mix = usesStemMix(project.audioTrack, stemsReady)
      ? await stemMixer.mixdown(project.vocals.level, project.vocals.mutes, karaokeLr)
      : null;
    return await exportVideo({
      projectName: project.name, karaokeLr, project, analysis, media, mix, image: store.get(cells.coverImage),
      settings: job.settings, onProgress: job.onProgress, signal: job.signal,
    }, { ...use, pause: undefined });
  } finally {
    restore();
  }
}

export interface PanelAudioJob {
  source: AudioExportSource;
  format: AudioExportFormat;
  channels: ChannelChoice;
  onProgress(fraction: number): void;
  pause(): void;
}

/** The audio file export of the open project. */
export async function runAudioExport(store: Store, job: PanelAudioJob): Promise<AudioExportResult> {
  const project = store.get(cells.currentProject);
  const song = store.get(cells.mediaBlob);
  if (!project || !song) throw new Error(NO_SONG);
  return exportAudioFile({
    project, source: job.source, format: job.format, split: job.channels === "karaoke-lr",
    stemsReady: store.get(cells.stemsReady), song, onProgress: job.onProgress,
  }, pageAudioExportEnv(job.pause));
}
