// The refusal of a file without sound, apart from the media toolkit so the
// first screen can name it without loading the toolkit.
export const NO_AUDIO_TRACK = "This file has no audio track";

/** Whether an analysis failure is a verdict on the file itself (no sound, a codec nothing here decodes), which no other decoder changes. */
export const isVerdict = (message: string) => message === NO_AUDIO_TRACK || /^Cannot decode .* audio$/.test(message);
