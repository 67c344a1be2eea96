// The audio modules, for tests inside a window.
export * from "../lib/audio/index";
export { analyseSamples } from "../lib/audio/analyse";
export { decodeMono } from "../lib/audio/decode-mono";
export { MANY_CHANNELS } from "../lib/audio/decoded";
export { runAnalysis } from "../lib/audio/analysis-run";
