// The editor cells a project load starts from, and what leaving lets go of.
import { EMPTY_HISTORY } from "../model/history";
import {
  analysis, analysisError, coverImage, currentProject, history, instrumentalBlob, mediaBlob, mediaUrl,
  selectedLineId, stemsReady, vocalsPcm, type Store,
} from "../model/editor";
import { startJobScope } from "../timing/jobs";

/**
 * Clears the open project's cells: no project, analysis, cover, stems or
 * selection, an empty history, and no alignment or separation running (jobs
 * of the project before keep running but no longer show or land here).
 */
export function resetEditorCells(store: Store): void {
  store.set(currentProject, null);
  store.set(analysis, null);
  store.set(analysisError, null);
  store.set(coverImage, null);
  store.set(instrumentalBlob, null);
  store.set(vocalsPcm, null);
  store.set(selectedLineId, null);
  store.set(stemsReady, false);
  store.set(history, EMPTY_HISTORY);
  startJobScope(store);
}

/** Forgets the song's blob and its object URL (the caller revokes the URL). */
export function clearMedia(store: Store): void {
  store.set(mediaUrl, null);
  store.set(mediaBlob, null);
}
