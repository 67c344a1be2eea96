// The audio modules, for tests inside a window.
export * from "../lib/audio/index";
export { analyseSamples } from "../lib/audio/analyse";
export { decodeMono } from "../lib/audio/decode-mono";
export { runAnalysis } from "../lib/audio/analysis-run";
