// Saves the open project to page storage 400 ms after it last changed, and
// at once when the editor is left, so a burst of edits is one write and the
// last edit before leaving is never lost.
import { currentProject, type Store } from "../model/editor";
import type { Project } from "../model/schema";

export const AUTOSAVE_DELAY_MS = 400;

export interface Autosave {
  /** Notes the project as it is now; a different object restarts the wait. */
  changed(project: Project | null): void;
  /** Cancels the wait and writes the current project at once. */
  leave(): void;
}

export function createAutosave(
  write: (project: Project) => Promise<unknown> | void,
  onError: (error: unknown) => void = (error) => console.error(error),
  delay = AUTOSAVE_DELAY_MS,
): Autosave {
  let current: Project | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  const save = () => {
    timer = null;
    if (!current) return;
    try {
      void Promise.resolve(write(current)).catch(onError);
    } catch (error) {
      onError(error);
    }
  };
  return {
    changed(project) {
      if (project === current) return;
      current = project;
      cancel();
      if (project) timer = setTimeout(save, delay);
    },
    leave() {
      cancel();
      save();
    },
  };
}

/** Watches the open project in `store`; the returned function is the leaving. */
export function watchAutosave(
  store: Store,
  write: (project: Project) => Promise<unknown> | void,
  onError?: (error: unknown) => void,
): () => void {
  const autosave = createAutosave(write, onError);
  autosave.changed(store.get(currentProject));
  const unsubscribe = store.sub(currentProject, () => autosave.changed(store.get(currentProject)));
  return () => {
    unsubscribe();
    autosave.leave();
  };
}
