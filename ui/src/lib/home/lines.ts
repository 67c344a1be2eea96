// Counting lyric lines: light enough for the first screen (no schemas).

/** The lines of `text` that hold more than white space. */
export const lyricLineCount = (text: string): number => text.split(/\r\n|\r|\n/).filter((l) => l.trim() !== "").length;
