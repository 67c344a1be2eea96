// Which open project the timing jobs (alignments, separations, stem loads)
// belong to. Every project opening starts a new job scope with clean job
// marks; a job remembers the scope and project it started in, and shows its
// progress, clears its marks and lands its results only while both last. A
// line re-alignment asked for while another alignment runs waits for it.
import { atom } from "jotai";
import { aligning, alignProgress, currentProject, separationProgress, separationStartedAt, type Store } from "../model/editor";

/** A new object on every project opening: jobs of an earlier opening compare unequal. */
const openingScope = atom<object>({});

export interface JobScope {
  readonly projectId: string;
  /** The opening the job started in still lasts (its marks are still its own). */
  sameScope(): boolean;
  /** That opening lasts and still shows the job's project (its results may land). */
  own(): boolean;
}

/** A project opens (or the editor is left): no alignment or separation shows as running, earlier jobs lose their hold. */
export function startJobScope(store: Store): void {
  store.set(aligning, null);
  store.set(alignProgress, null);
  store.set(separationStartedAt, null);
  store.set(separationProgress, null);
  store.set(openingScope, {});
}

/** The scope of a job started now for project `projectId`. */
export function jobScope(store: Store, projectId: string): JobScope {
  const scope = store.get(openingScope);
  const sameScope = () => store.get(openingScope) === scope;
  return { projectId, sameScope, own: () => sameScope() && store.get(currentProject)?.id === projectId };
}

/**
 * Marks an alignment as running under `mark` as soon as none runs (at once
 * when none does), and gives true then; gives false when the job's project
 * was closed first. Jobs that wait take their turn in the order they asked.
 */
export function claimAlignment(store: Store, job: JobScope, mark: string): Promise<boolean> {
  return new Promise((resolve) => {
    let settled = false;
    const stops: (() => void)[] = [];
    const settle = (claimed: boolean) => {
      settled = true;
      for (const stop of stops.splice(0)) stop();
      resolve(claimed);
    };
    const check = () => {
      if (settled) return;
      if (!job.own()) settle(false);
      else if (store.get(aligning) === null) {
        store.set(aligning, mark);
        settle(true);
      }
    };
    check();
    if (!settled) stops.push(store.sub(aligning, check), store.sub(currentProject, check), store.sub(openingScope, check));
  });
}
