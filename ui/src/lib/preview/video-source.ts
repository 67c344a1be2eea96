// The video frame the preview draws under a video project's lyrics: the
// clock's element once it holds its current frame (HAVE_CURRENT_DATA), else none.
export const HAVE_CURRENT_DATA = 2;

export function videoFrameSource<V extends { readyState: number }>(mode: "audio" | "video", video: V | null): V | null {
  return mode === "video" && video !== null && video.readyState >= HAVE_CURRENT_DATA ? video : null;
}
