// The video export bound to the page: the native bridge's fonts and
// downloads, the browser's download outside the app, the renderer the
// caller hands in and, when asked for, frame workers drawing with the
// page's faces. The timings of the latest run stay readable for the
// benchmarks.
import { browserDownload } from "../audio/export-audio";
import { pageUserAgent } from "../engine";
import { ensureFonts, isDesktop, saveDownload } from "../native";
import { INTERFACE_FACES, LYRIC_FACES } from "../fonts/faces";
import type { Style } from "../model/schema";
import { ExportPipeline, type ExportPipelineEnv, type ExportTimings } from "./pipeline";
import type { FramePort, WorkerFace } from "./frame-workers";
import type { VideoExportEnv } from "./export-video";

let latest: ExportPipeline | null = null;

/** The stage timings of the page's latest video export, if any. */
export const latestExportTimings = (): ExportTimings | null => (latest ? { ...latest.timings } : null);

/** How many frame workers an export starts here: two where the machine has four threads or more, else one. */
export const frameWorkerCount = (threads = typeof navigator !== "undefined" ? navigator.hardwareConcurrency : 0): number =>
  (threads || 0) >= 4 ? 2 : 1;

/** The page's faces, with URLs a worker can load. */
export const workerFaces = (base: string): WorkerFace[] =>
  [...Object.values(LYRIC_FACES).flat(), ...INTERFACE_FACES].map((f) => ({ ...f, url: new URL(f.url, base).href }));

/** A frame worker of the page's own build. */
export const pageFrameWorker = (): FramePort<VideoFrame> =>
  new Worker(new URL("./frame-worker.ts", import.meta.url), { type: "module" }) as unknown as FramePort<VideoFrame>;

/** `frameWorkers` > 0 draws the frames in that many workers (see ExportPipeline). */
export function pageExportEnv(
  makeDrawer: ExportPipelineEnv["makeDrawer"], fontsFor: (style: Style) => [string, string?][], pause?: () => void, frameWorkers = 0,
): VideoExportEnv & { pipeline: ExportPipeline } {
  const pipeline = new ExportPipeline({
    makeDrawer, fontsFor, ensureFonts, userAgent: pageUserAgent(),
    frameWorkers: frameWorkers > 0 && typeof Worker !== "undefined"
      ? { count: frameWorkers, make: pageFrameWorker, faces: () => workerFaces(document.baseURI) }
      : undefined,
  });
  return {
    run: (req) => {
      latest = pipeline;
      return pipeline.run(req);
    },
    pipeline, desktop: isDesktop, saveDownload, browserDownload, pause,
  };
}
