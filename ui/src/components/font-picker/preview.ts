// An installed family's preview face, asked for only once its row has stayed
// on screen for a moment, so a fast scroll fetches nothing for rows that
// merely flash by.
import { useEffect, useState } from "react";

export const PREVIEW_DELAY_MS = 150;

export type LoadFace = (family: string) => Promise<string | null>;

/**
 * Asks `load` for the family's face after the delay and hands a face that
 * comes back to `show`. The returned function cancels: before the delay
 * nothing is asked; after it, a late face is ignored.
 */
export function schedulePreview(family: string, load: LoadFace, show: (face: string) => void, delay = PREVIEW_DELAY_MS): () => void {
  let live = true;
  const timer = setTimeout(() => {
    void load(family).then((face) => {
      if (live && face) show(face);
    });
  }, delay);
  return () => {
    live = false;
    clearTimeout(timer);
  };
}

/** The face a row draws in: a web family's own name, an installed one's preview face once loaded. */
export function usePreviewFace(family: string, installed: boolean, load: LoadFace): string | null {
  const [face, setFace] = useState<string | null>(installed ? null : family);
  useEffect(() => {
    if (!installed) {
      setFace(family);
      return;
    }
    setFace(null);
    return schedulePreview(family, load, setFace);
  }, [family, installed, load]);
  return face;
}
