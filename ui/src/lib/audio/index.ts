// The page's audio: the song's analysis (in a worker) and the levels at any
// time; the stem mixer, the offline mixdown and the audio file writers.
export type { AudioAnalysis, FrameLevels } from "./analysis-types";
export { FRAME_RATE, BANDS } from "./analysis-types";
export { analyseAudio } from "./analysis-client";
export { emptyLevels, levelsAt } from "./levels";
