// The video export: its settings and their numbers, the codecs offered,
// `ExportPipeline` (frames drawn, encoded and multiplexed with the sound),
// frame workers drawing frames side by side, and the flow that saves the
// file into Downloads.
export * from "./settings";
export { supportedCodecs, keepCodec, type CanEncodeVideo } from "./codecs";
export {
  ExportPipeline, videoQuality, cancelledError, isCancelled,
  type FrameDrawer, type ExportRequest, type ExportPipelineEnv, type ExportTimings,
} from "./pipeline";
export { pickAudioCodec, planSongAudio, type SongAudioPlan, type CanEncodeAudio } from "./audio-track";
export { exportVideo, videoExportError, videoFileName, type VideoExportRequest, type VideoExportEnv, type VideoExportResult } from "./export-video";
export { pageExportEnv, latestExportTimings, frameWorkerCount, workerFaces, pageFrameWorker } from "./page-env";
export { FrameWorkers, workerScene, type FramePort, type FrameWorkerStart, type WorkerFace } from "./frame-workers";
