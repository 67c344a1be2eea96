// The editor page's logic apart from React: loading and leaving a project
// (with autosave and the romanization trigger) and driving playback from the
// song element or the stem mixer.
export { openEditorPage, PROJECT_NOT_FOUND, MEDIA_MISSING, type EditorPageEnv, type EditorVisit } from "./load";
export { watchRomanization, ROMANIZATION_FAILED, ROMAN_DELAY_MS, type RomanEnv } from "./roman";
export { drivePlayback, bindSongElement, followMixer, type PlaybackParts, type SongElement, type MixerElement } from "./playback";
export { resetEditorCells, clearMedia } from "./cells";
export { editorPageEnv } from "./env";
