// The editor page's playback: the playing element, the hand-over between the
// song and the stems, the video kept in step, and the page's bottom row.
export { playbackSource, openingTime, handOver, type PlaybackSource } from "./source";
export { followElement } from "./events";
export { videoSync, applyVideoSync, VIDEO_SYNC_MS, type VideoSync } from "./video-sync";
export { draggedBottomHeight, BOTTOM_HEIGHT, MIN_BOTTOM, MAX_BOTTOM_SHARE } from "./layout";
