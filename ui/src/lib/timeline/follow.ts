// The view follows the playhead: while playing it jumps when the playhead
// leaves it (or comes within 60 pixels of its right edge), so the playhead
// stands at 15% of the view's width again; while paused it jumps the same way
// when a seek puts the playhead outside it, and stays where the user scrolled
// it otherwise.

const RIGHT_MARGIN = 60;
const REST_AT = 0.15;

/** The new scroll offset, or null when the playhead at `playheadX` (content pixels) is still in view. */
export function followScroll(playheadX: number, scrollLeft: number, viewWidth: number, rightMargin = RIGHT_MARGIN): number | null {
  const inView = playheadX >= scrollLeft && playheadX <= scrollLeft + viewWidth - rightMargin;
  if (inView) return null;
  return Math.max(0, playheadX - REST_AT * viewWidth);
}

/**
 * Follows the clock's times for one view: `next` takes each time the clock
 * reports with the view's state and gives the new scroll offset or null. A
 * time reported while paused counts only when it differs from the one
 * before (a seek); a redraw at the same time (a zoom, a new subscriber)
 * leaves the view where it is.
 */
export class PlayheadFollower {
  private last: number | null = null;

  next(time: number, zoom: number, playing: boolean, scrollLeft: number, viewWidth: number): number | null {
    const seeked = this.last !== null && time !== this.last;
    this.last = time;
    const x = time * zoom;
    if (playing) return followScroll(x, scrollLeft, viewWidth);
    // Paused, the whole view counts: a scrub near its right edge must not scroll it away under the pointer.
    return seeked ? followScroll(x, scrollLeft, viewWidth, 0) : null;
  }
}
