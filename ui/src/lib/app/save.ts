// Saving the open project from the window's shortcut or the editor's save
// button: "Saved" once the file is written, the error's message otherwise.
// One save runs at a time. Requests made while it runs become one more save
// after it, which runs only when there is something new to save (a save-as
// always runs: it asks where).
import { getDefaultStore } from "jotai";
import { currentProject, isDirty } from "../model/editor";
import type { Project } from "../model/schema";
import { projectFiles } from "./project-files";
import { notifySuccess, showError } from "./notify";

export interface SaveQueueEnv {
  /** Writes the open project; true once a file was written. */
  save(saveAs: boolean): Promise<boolean>;
  /** The open project as it is now. */
  project(): Project | null;
  saved(): void;
  failed(err: unknown): void;
}

/** The save requests of one window, run one at a time; each settles when the save it joined has ended. */
export function createSaveQueue(env: SaveQueueEnv): (saveAs: boolean) => Promise<void> {
  let running: Promise<void> | null = null;
  let waiting: boolean | null = null; // the save-as flag of the request waiting, if any

  const once = async (saveAs: boolean): Promise<boolean> => {
    try {
      const wrote = await env.save(saveAs);
      if (wrote) env.saved();
      return wrote;
    } catch (err) {
      env.failed(err);
      return false;
    }
  };

  const run = async (first: boolean) => {
    let saveAs: boolean | null = first;
    while (saveAs !== null) {
      const before = env.project();
      const wrote = await once(saveAs);
      saveAs = waiting;
      waiting = null;
      const now = env.project();
      const changed = now !== null && isDirty(now) && (wrote || now !== before);
      if (saveAs === false && !changed) saveAs = null;
    }
  };

  return (saveAs) => {
    if (running) {
      waiting = (waiting ?? false) || saveAs;
      return running;
    }
    running = run(saveAs).finally(() => {
      running = null;
    });
    return running;
  };
}

let shared: ((saveAs: boolean) => Promise<void>) | null = null;

export function saveOpenProject(saveAs: boolean): Promise<void> {
  shared ??= createSaveQueue({
    save: (as) => projectFiles().saveProject({ saveAs: as }),
    project: () => getDefaultStore().get(currentProject),
    saved: () => notifySuccess("Saved"),
    failed: showError,
  });
  return shared(saveAs);
}
