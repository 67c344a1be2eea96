// While playing, the view jumps when the playhead leaves it, so the playhead
// stands at 15% of the view's width again.

const RIGHT_MARGIN = 60;
const REST_AT = 0.15;

/** The new scroll offset, or null when the playhead at `playheadX` (content pixels) is still in view. */
export function followScroll(playheadX: number, scrollLeft: number, viewWidth: number): number | null {
  const inView = playheadX >= scrollLeft && playheadX <= scrollLeft + viewWidth - RIGHT_MARGIN;
  if (inView) return null;
  return Math.max(0, playheadX - REST_AT * viewWidth);
}
