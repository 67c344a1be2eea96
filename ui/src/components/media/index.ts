// The sidebar's "Media" tab: the song, the title card, vocal separation and the cover image.
export { MediaPanel } from "./MediaPanel";
