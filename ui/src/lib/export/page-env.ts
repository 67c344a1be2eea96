// The video export bound to the page: the native bridge's fonts and
// downloads, the browser's download outside the app, and the renderer the
// caller hands in. The timings of the latest run stay readable for the
// benchmarks.
import { browserDownload } from "../audio/export-audio";
import { ensureFonts, isDesktop, saveDownload } from "../native";
import type { Style } from "../model/schema";
import { ExportPipeline, type ExportPipelineEnv, type ExportTimings } from "./pipeline";
import type { VideoExportEnv } from "./export-video";

let latest: ExportPipeline | null = null;

/** The stage timings of the page's latest video export, if any. */
export const latestExportTimings = (): ExportTimings | null => (latest ? { ...latest.timings } : null);

export function pageExportEnv(
  makeDrawer: ExportPipelineEnv["makeDrawer"], fontsFor: (style: Style) => [string, string?][], pause?: () => void,
): VideoExportEnv & { pipeline: ExportPipeline } {
  const pipeline = new ExportPipeline({
    makeDrawer, fontsFor, ensureFonts, userAgent: typeof navigator !== "undefined" ? navigator.userAgent : "",
  });
  return {
    run: (req) => {
      latest = pipeline;
      return pipeline.run(req);
    },
    pipeline, desktop: isDesktop, saveDownload, browserDownload, pause,
  };
}
