// Keeps the media of the open project's undo history. A blob that the open
// project or any undo or redo step refers to stays stored; once none does
// (a new edit drops the redo steps, the oldest step falls off, the project
// is closed), it is deleted as soon as the project's stored record no
// longer names it either, so a record in storage never points at a deleted
// blob. Edits therefore never delete media themselves. What a crash leaves
// behind unreferenced, the start-up sweep of the project store removes.
import { currentProject, history, type Store } from "./editor";
import { heldMedia, projectMedia } from "./media";
import type { Project } from "./schema";
import type { ProjectStore } from "./store";

export interface MediaKeeper {
  /**
   * Deletes the blobs let go of that nothing refers to any more (call it
   * after the project's record was written); settles when storage is done.
   */
  collect(): Promise<void>;
  stop(): void;
}

type KeeperStore = Pick<ProjectStore, "getProject" | "deleteMedia">;

export function keepMedia(store: Store, projects: KeeperStore): MediaKeeper {
  /** Ids the project or its steps referred to when last looked at, and every id made current since. */
  let held = heldMedia(store.get(currentProject), store.get(history));
  /** The open project as it last was. */
  let lastOpen: Project | null = store.get(currentProject);
  /** The project left since the last look, as it was when left: its record is being written as this. */
  let left: Project | null = null;
  /** Let-go ids, each with the project whose record may still name it. */
  const released = new Map<string, string>();
  let looking = false;

  // Undo and redo set the history and the project one after the other: the
  // release is worked out once both are set.
  const look = () => {
    looking = false;
    const current = store.get(currentProject);
    const now = heldMedia(current, store.get(history));
    const owner = left ?? lastOpen;
    const kept = left ? new Set(projectMedia(left)) : null;
    left = null;
    let any = false;
    for (const id of held) {
      if (now.has(id) || !owner || kept?.has(id)) continue;
      released.set(id, owner.id);
      any = true;
    }
    held = now;
    if (any) void collect();
  };
  const changed = () => {
    const current = store.get(currentProject);
    if (!left && lastOpen && current?.id !== lastOpen.id) left = lastOpen;
    if (current) {
      lastOpen = current;
      for (const id of projectMedia(current)) held.add(id);
    }
    if (!looking) {
      looking = true;
      queueMicrotask(look);
    }
  };

  const collectOnce = async () => {
    const owners = new Set(released.values());
    for (const owner of owners) {
      let named: Set<string>;
      try {
        const record = await projects.getProject(owner);
        // Without its record (not stored yet, or deleted with its media) nothing is
        // known to be safe: what stays is for the start-up sweep.
        if (!record) continue;
        named = new Set(projectMedia(record));
      } catch {
        continue; // a record the page cannot read keeps its media
      }
      for (const [id, of] of [...released]) {
        if (of !== owner) continue;
        if (held.has(id)) {
          released.delete(id);
          continue;
        }
        if (named.has(id)) continue;
        released.delete(id);
        try {
          await projects.deleteMedia(id);
        } catch (err) {
          released.set(id, owner);
          console.error(err);
        }
      }
    }
  };

  let running: Promise<void> | null = null;
  let again = false;
  const collect = (): Promise<void> => {
    if (running) {
      again = true;
      return running;
    }
    running = (async () => {
      do {
        again = false;
        await collectOnce();
      } while (again);
    })().finally(() => {
      running = null;
    });
    return running;
  };

  const stops = [store.sub(currentProject, changed), store.sub(history, changed)];
  return {
    collect,
    stop: () => stops.forEach((stop) => stop()),
  };
}
