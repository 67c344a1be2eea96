// The page's audio: the song's analysis (in a worker) and the levels at any
// time; muted ranges and the vocal gain schedule; the stem mixer and its
// offline mixdown; song decoding, the WAV and M4A writers and audio export.
export type { AudioAnalysis, FrameLevels } from "./analysis-types";
export { FRAME_RATE, BANDS } from "./analysis-types";
export { analyseAudio } from "./analysis-client";
export { emptyLevels, levelsAt } from "./levels";
export { NO_AUDIO_TRACK } from "./decode-mono";
export { normalizeMutes, addMute, removeMute, coversRange, type MuteRange } from "./mutes";
export { scheduleVocalGain, RAMP, type GainParam } from "./gain";
export { createLimiter } from "./limiter";
export { StemMixer, stemMixer } from "./mixer";
export { SupersededLoad, isSupersededLoad, LOAD_SUPERSEDED } from "./superseded";
export { renderMixdown, MIX_RATE, STEMS_NOT_LOADED, type Stems } from "./mixdown";
export { decodeAudioFile, NO_AUDIO_DECODED } from "./decode-file";
export { encodeWav, wavBytes } from "./wav";
export { encodeM4a, NO_AAC_ENCODER } from "./m4a";
export { planarBuffer, type SampleBuffer } from "./samples";
export {
  exportAudioFile, audioExportNotice, audioExportError, audioFileName, STEMS_MISSING, STEMS_LOADING, AUDIO_EXPORT_FAILED,
  type AudioExportRequest, type AudioExportEnv, type AudioExportResult, type AudioExportSource, type AudioExportFormat,
} from "./export-audio";
export { pageAudioExportEnv } from "./export-env";
