// `useToastClearance`: while the editor shows, the app's notifications
// (bottom centre) rise above its bottom row, so a toast such as "Aligned 3
// lines" never hides the timeline's lanes. The toaster reads the lift from
// the CSS variable TOAST_BOTTOM on the document's root (see App.tsx).
import { useLayoutEffect } from "react";

export const TOAST_BOTTOM = "--toast-bottom";
/** The space between a toast and the top of the bottom row, in px. */
export const TOAST_GAP = 16;

/** Keeps toasts `bottomHeight` px (the bottom row and its divider) plus TOAST_GAP above the window's bottom. */
export function useToastClearance(bottomHeight: number, root: HTMLElement = document.documentElement): void {
  useLayoutEffect(() => {
    root.style.setProperty(TOAST_BOTTOM, `${bottomHeight + TOAST_GAP}px`);
    return () => {
      root.style.removeProperty(TOAST_BOTTOM);
    };
  }, [bottomHeight, root]);
}
