// Exporting the song's audio as a file: the mix (the song itself, or the
// stems' mixdown, stereo or "Karaoke L/R"), or one stem, as WAV or M4A,
// saved into Downloads (or downloaded by the browser outside the app).
import type { Project } from "../model/schema";
import type { SampleBuffer } from "./samples";
import type { MuteRange } from "./mutes";

export type AudioExportSource = "mix" | "vocals" | "background";
export type AudioExportFormat = "wav" | "m4a";
export type AudioExportLabel = "mix" | "vocals" | "background" | "karaoke-lr";

export const STEMS_MISSING = "The stems are missing; separate the vocals again";
export const STEMS_LOADING = "The stems are still loading";
export const AUDIO_EXPORT_FAILED = "Audio export failed";

export interface AudioExportRequest {
  project: Pick<Project, "name" | "audioTrack" | "stems" | "vocals">;
  source: AudioExportSource;
  format: AudioExportFormat;
  /** The video section's channel choice: "Karaoke L/R" rather than stereo. */
  split: boolean;
  stemsReady: boolean;
  /** The song file. */
  song: Blob;
  onProgress?: (fraction: number) => void;
}

/** What an export uses of the page: the mixer, storage, the bridge, the coders. */
export interface AudioExportEnv {
  mixer: {
    instrumental: SampleBuffer | null;
    vocals: SampleBuffer | null;
    mixdown(level: number, mutes: readonly MuteRange[], split: boolean): Promise<SampleBuffer>;
  };
  getMedia(id: string): Promise<Blob | null>;
  desktop: boolean;
  saveDownload(name: string, blob: Blob): Promise<string>;
  browserDownload(name: string, blob: Blob): void;
  decodeAudioFile(blob: Blob): Promise<SampleBuffer>;
  encodeWav(buffer: SampleBuffer): Blob;
  encodeM4a(buffer: SampleBuffer, onProgress?: (fraction: number) => void): Promise<Blob>;
  /** Pauses playback before the export starts. */
  pause?: () => void;
}

export interface AudioExportResult {
  label: AudioExportLabel;
  fileName: string;
  /** Where the file was saved, or null when the browser downloaded it. */
  path: string | null;
  size: number;
  blob: Blob;
}

export const audioFileName = (projectName: string, label: AudioExportLabel, format: AudioExportFormat): string =>
  `${projectName || "karaoke"}-${label}.${format}`;

type Content = { label: AudioExportLabel } & ({ samples: SampleBuffer } | { file: Blob });

/** The samples (or a stored WAV file) an export writes, and its label. */
async function exportContent(req: AudioExportRequest, env: AudioExportEnv): Promise<Content> {
  const { project, source, format } = req;
  if (source === "mix") {
    if (project.audioTrack === "instrumental" && req.stemsReady) {
      const samples = await env.mixer.mixdown(project.vocals.level, project.vocals.mutes, req.split);
      return { label: req.split ? "karaoke-lr" : "mix", samples };
    }
    return { label: "mix", samples: await env.decodeAudioFile(req.song) };
  }
  const label = source;
  const decoded = source === "vocals" ? env.mixer.vocals : env.mixer.instrumental;
  if (format === "wav") {
    const id = project.stems && (source === "vocals" ? project.stems.vocals : project.stems.instrumental);
    const stored = id ? await env.getMedia(id) : null;
    if (!stored) throw new Error(STEMS_MISSING);
    if (stored.type === "audio/wav") return { label, file: stored };
  }
  if (!decoded) throw new Error(STEMS_LOADING);
  return { label, samples: decoded };
}

export async function exportAudioFile(req: AudioExportRequest, env: AudioExportEnv): Promise<AudioExportResult> {
  env.pause?.();
  req.onProgress?.(0);
  const content = await exportContent(req, env);
  const { label } = content;
  let blob: Blob;
  if ("file" in content) blob = content.file;
  else if (req.format === "wav") blob = env.encodeWav(content.samples);
  else blob = await env.encodeM4a(content.samples, req.onProgress);
  const name = audioFileName(req.project.name, label, req.format);
  let path: string | null = null;
  if (env.desktop) path = await env.saveDownload(name, blob);
  else env.browserDownload(name, blob);
  const fileName = path ? (path.split(/[\\/]/).pop() ?? name) : "";
  return { label, fileName, path, size: blob.size, blob };
}

/** The notification of a finished export. */
export function audioExportNotice(result: AudioExportResult): { title: string; description: string } {
  return {
    title: `Saved ${result.label} audio to Downloads`,
    description: `${result.fileName} · ${(result.size / 1e6).toFixed(1)} MB`,
  };
}

/** The text shown for a failed export. */
export const audioExportError = (err: unknown): string =>
  (err instanceof Error && err.message) || AUDIO_EXPORT_FAILED;

/** Hands a file to the browser's own download (outside the desktop app). */
export function browserDownload(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
