// The refusal of a file without sound, apart from the media toolkit so the
// first screen can name it without loading the toolkit.
export const NO_AUDIO_TRACK = "This file has no audio track";
