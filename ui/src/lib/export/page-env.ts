// The video export bound to the page: the native bridge's fonts and
// downloads, the browser's download outside the app, and the renderer the
// caller hands in.
import { browserDownload } from "../audio/export-audio";
import { ensureFonts, isDesktop, saveDownload } from "../native";
import type { Style } from "../model/schema";
import { ExportPipeline, type ExportPipelineEnv } from "./pipeline";
import type { VideoExportEnv } from "./export-video";

export function pageExportEnv(
  makeDrawer: ExportPipelineEnv["makeDrawer"], fontsFor: (style: Style) => [string, string?][], pause?: () => void,
): VideoExportEnv & { pipeline: ExportPipeline } {
  const pipeline = new ExportPipeline({
    makeDrawer, fontsFor, ensureFonts, userAgent: typeof navigator !== "undefined" ? navigator.userAgent : "",
  });
  return { run: (req) => pipeline.run(req), pipeline, desktop: isDesktop, saveDownload, browserDownload, pause };
}
