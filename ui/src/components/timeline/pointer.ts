// Follows one pointer from its press until release: the pressed element
// captures it, so moves and the release arrive even outside the element.

export interface PointerSession {
  move(event: PointerEvent): void;
  end(event: PointerEvent): void;
}

export function followPointer(element: Element, pointerId: number, session: PointerSession): void {
  try {
    element.setPointerCapture(pointerId);
  } catch {
    /* the pointer is already gone; the release still comes to the window */
  }
  const move = (event: Event) => session.move(event as PointerEvent);
  const end = (event: Event) => {
    window.removeEventListener("pointermove", move);
    window.removeEventListener("pointerup", end);
    window.removeEventListener("pointercancel", end);
    session.end(event as PointerEvent);
  };
  window.addEventListener("pointermove", move);
  window.addEventListener("pointerup", end);
  window.addEventListener("pointercancel", end);
}

/** Shows `cursor` everywhere until the returned function is called. */
export function holdCursor(cursor: string): () => void {
  const before = document.body.style.cursor;
  document.body.style.cursor = cursor;
  return () => {
    document.body.style.cursor = before;
  };
}
