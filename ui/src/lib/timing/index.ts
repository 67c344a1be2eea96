// LyricTiming: the logic between the lyrics text and a project's timed
// lines. Pure operations (mapping aligned words onto lines, voice trimming,
// spreading, timing-file import, romanization) and the flows that align the
// whole song, separate the vocals and load or remove stems (given a
// `TimingEnv`; the page's is `timingEnv()`).
export { alignSong, alignLine, songLyricLines, NO_LYRICS, NO_KHMER, TOO_SHORT, NOTHING_ALIGNED, type Align } from "./align";
export { autoAlign, STILL_ANALYZING } from "./auto";
export { clusterStart, khmerBoundaries, type Boundaries } from "./clusters";
export { messageOf, type Notifier, type StemPlayer, type TimingEnv } from "./env";
export { parseTiming, breakIntoLines, NO_WORDS } from "./import";
export { wordsToLines } from "./lines";
export { matchChars } from "./match";
export { timingEnv, toastNotifier } from "./page-env";
export { needsRoman, fillRoman, romanLine, distributeRoman, romanCache, type Romanize } from "./roman";
export { spreadWords } from "./spread";
export {
  separateSong, loadStems, removeStems, waitForVocals, realignSamples, songSamples,
  VOCALS_DID_NOT_LOAD, VOCALS_TIMEOUT_MS, PROJECT_CLOSED,
} from "./stems";
export { isIgnorable, compactText, lyricLines, lineText, lyricsText, hasKhmer, hasLatin } from "./text";
export { trimToVoice, voicedHops, hopEnergies } from "./voice";
