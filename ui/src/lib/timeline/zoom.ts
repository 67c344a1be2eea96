// Timeline zoom in pixels per second: its bounds, the wheel and button steps,
// and `setZoom`, which keeps the time under an anchor in place (or puts a
// given time there) by scrolling the registered timeline container once the
// new zoom is drawn.

export const MIN_ZOOM = 2;
export const MAX_ZOOM = 600;
export const DEFAULT_ZOOM = 80;
export const ZOOM_EVENT = "vn-zoom";
/** Room after the song's end so its last seconds can be scrolled to the middle. */
export const END_ROOM = 240;
const BUTTON_STEP = 1.5;
const FIT_MARGIN = 60;

export const clampZoom = (zoom: number): number =>
  Number.isFinite(zoom) ? Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom)) : DEFAULT_ZOOM;

/** The zoom after a Ctrl-wheel movement of `deltaY`. */
export const wheelZoom = (zoom: number, deltaY: number): number => clampZoom(zoom * Math.exp(-0.01 * deltaY));
export const zoomIn = (zoom: number): number => clampZoom(zoom * BUTTON_STEP);
export const zoomOut = (zoom: number): number => clampZoom(zoom / BUTTON_STEP);
/** The zoom that shows the whole song in the view. */
export const fitZoom = (viewWidth: number, duration: number): number =>
  clampZoom((viewWidth - FIT_MARGIN) / Math.max(1, duration));

export const contentWidth = (viewWidth: number, duration: number, zoom: number): number =>
  Math.max(viewWidth, duration * zoom + END_ROOM);

/** The scroll offset that keeps the time under `anchorX` there after the zoom changes. */
export function anchoredScroll(scrollLeft: number, anchorX: number, oldZoom: number, newZoom: number): number {
  const time = (scrollLeft + anchorX) / oldZoom;
  return time * newZoom - anchorX;
}

/** The time under a pointer at `clientX`. */
export const timeAtPointer = (clientX: number, containerLeft: number, scrollLeft: number, zoom: number): number =>
  (clientX - containerLeft + scrollLeft) / zoom;

interface Registered {
  element: HTMLElement;
  zoom: () => number;
  /** The scroll offset that goes with the zoom sent last, until a display frame applies it. */
  pending: number | null;
}
let registered: Registered | null = null;

/** Makes `element` the container `setZoom` reaches; returns the function that forgets it. */
export function registerTimelineScroller(element: HTMLElement, zoom: () => number): () => void {
  const entry: Registered = { element, zoom, pending: null };
  registered = entry;
  return () => {
    if (registered === entry) registered = null;
  };
}

/** Where a zoom is anchored: an x in the view (by default its middle) and the time put there (by default the one under it). */
export interface ZoomAnchor {
  x?: number;
  time?: number;
}

/** "Fit" puts the song's start at the view's left edge. */
export const FIT_ANCHOR: ZoomAnchor = { x: 0, time: 0 };

/**
 * Sends the clamped zoom to the timeline as a "vn-zoom" event and, on the next
 * display frame, scrolls so the anchored time stands at the anchor's x.
 * Steps that come before that frame build on the scroll it is going to make,
 * since the zoom they read is already the new one. Nothing happens without a
 * registered container.
 */
export function setZoom(
  zoom: number,
  anchor: ZoomAnchor = {},
  nextFrame: (callback: () => void) => void = (callback) => requestAnimationFrame(() => callback()),
): void {
  const entry = registered;
  if (!entry) return;
  const { element } = entry;
  const x = anchor.x ?? element.clientWidth / 2;
  const next = clampZoom(zoom);
  const scroll = entry.pending ?? element.scrollLeft;
  const target = anchor.time === undefined ? anchoredScroll(scroll, x, entry.zoom(), next) : anchor.time * next - x;
  entry.pending = target;
  element.dispatchEvent(new CustomEvent(ZOOM_EVENT, { detail: next }));
  nextFrame(() => {
    // A later step has its own frame.
    if (entry.pending !== target) return;
    entry.pending = null;
    element.scrollLeft = target;
  });
}
