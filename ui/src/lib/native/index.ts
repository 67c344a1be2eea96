// The page's bridge, bound to the real window.
import { createNativeBridge, DESKTOP_ONLY, type NativeBridge as Bridge } from "./bridge";
import { pageUserAgent } from "../engine";

declare global {
  interface Window {
    /** Set by the desktop shell before the page's scripts run. */
    __VORNAKI_DESKTOP__?: boolean;
  }
}

/** True inside the desktop shell: it marks the window, and serves the page from vnk://. */
export const isDesktop: boolean =
  typeof window !== "undefined" && (window.__VORNAKI_DESKTOP__ === true || window.location.protocol === "vnk:");

export const NativeBridge: Bridge = createNativeBridge({
  desktop: isDesktop,
  fetch: (...args) => fetch(...args),
  events: typeof window !== "undefined" ? window : new EventTarget(),
  userAgent: pageUserAgent(),
  fonts: typeof document !== "undefined" && "fonts" in document ? document.fonts : null,
  FontFace: typeof FontFace !== "undefined" ? FontFace : null,
});

export { DESKTOP_ONLY };
export const {
  requireDesktop, invokeCommand, alignLyrics, romanizeWords, separateVocals, readProject, writeProject, saveDownload,
  watchOpenedFiles, listSystemFonts, revealInFolder, revealLabel, cachedSystemFonts, loadInstalledFamily,
  loadPreviewFace, ensureFonts,
} = NativeBridge;
export { WEB_LYRIC_FONTS, PREVIEW_PREFIX } from "../fonts/families";
