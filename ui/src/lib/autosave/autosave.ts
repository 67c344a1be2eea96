// Saves the open project to page storage 400 ms after it last changed, and at
// the latest 2 s after the first change not yet written, so a burst of edits
// is one write and a steady stream of them is still written. One write runs
// at a time; what changes meanwhile is written after it. A failed write is
// reported once and tried again until one succeeds. Leaving writes at once,
// and `flush` writes what is pending now (before quitting).
import { currentProject, type Store } from "../model/editor";
import type { Project } from "../model/schema";

export const AUTOSAVE_DELAY_MS = 400;
export const AUTOSAVE_MAX_WAIT_MS = 2000;
export const AUTOSAVE_RETRY_MS = 3000;

export interface AutosaveOptions {
  /** The quiet time after a change before it is written. */
  delay?: number;
  /** The longest a change waits, counted from the first change not yet written. */
  maxWait?: number;
  /** The wait before a failed write is tried again. */
  retry?: number;
  /** A write succeeded after failures. */
  onRecovered?(): void;
}

export interface Autosave {
  /** Notes the project as it is now; a different object restarts the wait. */
  changed(project: Project | null): void;
  /** Cancels the wait, writes the current project at once, and stops. */
  leave(): void;
  /** Writes what is not yet written now; settles once that write (and any under way) has ended. */
  flush(): Promise<void>;
  /**
   * Holds every write until `done` settles: true means the stored record was
   * replaced under the editor (nothing is written from then on), false that
   * it was not (the wait goes on).
   */
  hold(done: Promise<boolean>): void;
}

export function createAutosave(
  write: (project: Project) => Promise<unknown> | void,
  onError: (error: unknown) => void = (error) => console.error(error),
  options: AutosaveOptions = {},
): Autosave {
  const { delay = AUTOSAVE_DELAY_MS, maxWait = AUTOSAVE_MAX_WAIT_MS, retry = AUTOSAVE_RETRY_MS } = options;
  let current: Project | null = null;
  let written: Project | null = null;
  let quiet: ReturnType<typeof setTimeout> | null = null;
  let latest: ReturnType<typeof setTimeout> | null = null;
  let again: ReturnType<typeof setTimeout> | null = null;
  let writing: Promise<void> | null = null;
  let rerun = false;
  let failing = false;
  let left = false;
  let holds = 0;
  let replaced = false;

  const cancel = () => {
    for (const t of [quiet, latest, again]) if (t !== null) clearTimeout(t);
    quiet = latest = again = null;
  };
  const pending = () => current !== null && current !== written;
  const blocked = () => holds > 0 || replaced;

  const save = () => {
    cancel();
    if (blocked() || !pending()) return;
    if (writing) {
      rerun = true;
      return;
    }
    const project = current!;
    let result: Promise<unknown>;
    try {
      result = Promise.resolve(write(project));
    } catch (error) {
      result = Promise.reject(error);
    }
    writing = result.then(
      () => {
        written = project;
        if (failing) {
          failing = false;
          options.onRecovered?.();
        }
      },
      (error: unknown) => {
        if (!failing) onError(error);
        failing = true;
        if (!left && !blocked() && again === null) again = setTimeout(save, retry);
      },
    ).finally(() => {
      writing = null;
      if (rerun) {
        rerun = false;
        save();
      }
    });
  };

  return {
    changed(project) {
      if (project === current) return;
      current = project;
      if (left || blocked()) return;
      if (!project) return cancel();
      if (quiet !== null) clearTimeout(quiet);
      quiet = setTimeout(save, delay);
      latest ??= setTimeout(save, maxWait);
    },
    leave() {
      if (left) return;
      left = true;
      save();
    },
    async flush() {
      let tried: Project | null = null;
      for (;;) {
        if (writing) {
          await writing;
          continue;
        }
        if (blocked() || !pending() || current === tried) return;
        tried = current;
        save();
      }
    },
    hold(done) {
      holds++;
      cancel();
      void done.catch(() => false).then((yes) => {
        holds--;
        if (yes) replaced = true;
        else save();
      });
    },
  };
}

/** Tells `autosave` of every change of the open project in `store`; gives back the unsubscribe. */
export function followProject(store: Store, autosave: Pick<Autosave, "changed">): () => void {
  autosave.changed(store.get(currentProject));
  return store.sub(currentProject, () => autosave.changed(store.get(currentProject)));
}

/** Watches the open project in `store`; the returned function is the leaving. */
export function watchAutosave(
  store: Store,
  write: (project: Project) => Promise<unknown> | void,
  onError?: (error: unknown) => void,
  options?: AutosaveOptions,
): () => void {
  const autosave = createAutosave(write, onError, options);
  const unsubscribe = followProject(store, autosave);
  return () => {
    unsubscribe();
    autosave.leave();
  };
}
