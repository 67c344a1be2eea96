// The editor's autosave: the open project into page storage as it changes.
// A write that storage refuses is reported once, with the reason, and tried
// again; the window keeps its unsaved mark until a write succeeds. Quitting
// writes what is pending first, and an opened document that replaces this
// project's record is never written over.
import { createAutosave, followProject } from "../autosave";
import { owePendingWrites } from "../autosave/pending";
import { onReplacing } from "../autosave/replacing";
import { unwrittenChanges } from "../autosave/unwritten";
import type { Store } from "../model/editor";
import type { ProjectStore } from "../model/store";
import { messageOf } from "../timing/env";

export const SAVE_FAILED = "The project could not be saved";
export const STORAGE_REFUSED = "The page's storage refused the write";

export interface AutosaveEnv {
  store: Store;
  projects: Pick<ProjectStore, "putProject">;
  notify: { error(title: string, description?: string): void };
}

/** Saves project `id` while it is open; the returned function is the leaving (a last write at once). */
export function keepSaving(env: AutosaveEnv, id: string): () => void {
  const { store } = env;
  store.set(unwrittenChanges, false);
  const autosave = createAutosave(
    (project) => env.projects.putProject(project),
    (err) => {
      store.set(unwrittenChanges, true);
      env.notify.error(SAVE_FAILED, messageOf(err, STORAGE_REFUSED));
    },
    { onRecovered: () => store.set(unwrittenChanges, false) },
  );
  const stops = [
    followProject(store, autosave),
    owePendingWrites(() => autosave.flush()),
    onReplacing(id, (done) => autosave.hold(done)),
  ];
  return () => {
    for (const stop of stops) stop();
    autosave.leave();
  };
}
