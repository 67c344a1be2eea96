// Exporting the video: the pipeline's file saved into Downloads under its
// name (or handed to the browser outside the app). A cancel saves nothing.
import type { ExportRequest } from "./pipeline";
import { isCancelled } from "./pipeline";
import { EXPORT_FAILED, exportFileName, type ExportSettings } from "./settings";

export interface VideoExportRequest extends ExportRequest {
  projectName: string;
  /** The sound is the "Karaoke L/R" mix. */
  karaokeLr: boolean;
}

export interface VideoExportEnv {
  run(req: ExportRequest): Promise<Blob>;
  desktop: boolean;
  saveDownload(name: string, blob: Blob): Promise<string>;
  browserDownload(name: string, blob: Blob): void;
  pause?: () => void;
}

export interface VideoExportResult {
  fileName: string;
  /** Where it was saved, or null when the browser downloaded it. */
  path: string | null;
  size: number;
  blob: Blob;
  seconds: number;
}

export const videoFileName = (req: { projectName: string; settings: ExportSettings; karaokeLr: boolean }): string =>
  exportFileName(req.projectName, req.settings, req.karaokeLr);

export async function exportVideo(req: VideoExportRequest, env: VideoExportEnv): Promise<VideoExportResult> {
  const started = performance.now();
  env.pause?.();
  req.onProgress?.(0);
  const blob = await env.run(req);
  const name = videoFileName(req);
  let path: string | null = null;
  if (env.desktop) path = await env.saveDownload(name, blob);
  else env.browserDownload(name, blob);
  const fileName = path ? (path.split(/[\\/]/).pop() ?? name) : name;
  return { fileName, path, size: blob.size, blob, seconds: (performance.now() - started) / 1000 };
}

/** The message a failed export shows; none for a cancel. */
export const videoExportError = (err: unknown): string | null =>
  isCancelled(err) ? null : (err instanceof Error && err.message) || EXPORT_FAILED;
