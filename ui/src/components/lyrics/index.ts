// The sidebar's "Lyrics" tab: the lyrics text, the timed lines and the timing import.
export { LyricsPanel } from "./LyricsPanel";
