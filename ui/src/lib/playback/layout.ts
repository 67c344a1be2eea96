// The editor page's grid: the height of its bottom row, set by dragging the
// divider above it.

export const BOTTOM_HEIGHT = 232;
export const MIN_BOTTOM = 160;
export const MAX_BOTTOM_SHARE = 0.6;

/** The bottom row's height after the divider moved `dy` pixels since the press. */
export const draggedBottomHeight = (startHeight: number, dy: number, windowHeight: number): number =>
  Math.max(MIN_BOTTOM, Math.min(MAX_BOTTOM_SHARE * windowHeight, startHeight - dy));
