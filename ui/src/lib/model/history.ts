// Undo history of the open project: whole-project snapshots (records are
// never changed in place, so snapshots share their unchanged parts).
import type { Project } from "./schema";

export const HISTORY_LIMIT = 100;
export const COALESCE_MS = 1200;

export interface EditHistory {
  readonly past: readonly Project[];
  readonly future: readonly Project[];
  readonly key: string | null;
  readonly at: number;
}

export const EMPTY_HISTORY: EditHistory = { past: [], future: [], key: null, at: 0 };

function pushLimited(past: readonly Project[], snapshot: Project): Project[] {
  const kept = past.length >= HISTORY_LIMIT ? past.slice(past.length - HISTORY_LIMIT + 1) : past;
  return [...kept, snapshot];
}

/** The history after an edit of `current` with `key` at time `now`. */
export function afterEdit(h: EditHistory, current: Project, key: string | null, now: number): EditHistory {
  const joins = key !== null && key === h.key && now - h.at < COALESCE_MS;
  return { past: joins ? h.past : pushLimited(h.past, current), future: [], key, at: now };
}

/** Pushes `snapshot` as an undo step without touching the project. */
export function afterSnapshot(h: EditHistory, snapshot: Project): EditHistory {
  return { past: pushLimited(h.past, snapshot), future: [], key: null, at: 0 };
}

/** The history and project after an undo, or null when there is nothing to undo. */
export function undoStep(h: EditHistory, current: Project): { history: EditHistory; project: Project } | null {
  const project = h.past[h.past.length - 1];
  if (!project) return null;
  return { project, history: { past: h.past.slice(0, -1), future: [current, ...h.future], key: null, at: 0 } };
}

/** The history and project after a redo, or null when there is nothing to redo. */
export function redoStep(h: EditHistory, current: Project): { history: EditHistory; project: Project } | null {
  const [project, ...rest] = h.future;
  if (!project) return null;
  return { project, history: { past: pushLimited(h.past, current), future: rest, key: null, at: 0 } };
}
