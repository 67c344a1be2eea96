// The open project's shared state (one observable cell each) and the
// operations that change it. Every change to the project goes through
// `edit`, `replaceProject`, `recordSnapshot`, `undo` or `redo`.
import { atom, getDefaultStore } from "jotai";
import type { Project, Style, StyleGroup, Template } from "./schema";
import { afterEdit, afterSnapshot, EMPTY_HISTORY, redoStep, undoStep, type EditHistory } from "./history";

export type Store = ReturnType<typeof getDefaultStore>;

export interface SeparateProgress {
  stage: "model" | "decode" | "separate" | "encode";
  progress: number;
}
export interface AlignProgress {
  stage: "separate" | "vocals" | "align";
  started: number;
  separating: boolean;
}

export const currentProject = atom<Project | null>(null);
/** The song's `AudioAnalysis`; its type belongs to the analysis worker. */
export const analysis = atom<{ duration: number } | null>(null);
export const analysisError = atom<string | null>(null);
export const mediaBlob = atom<Blob | null>(null);
export const mediaUrl = atom<string | null>(null);
export const coverImage = atom<ImageBitmap | HTMLImageElement | null>(null);
export const userTemplates = atom<Template[]>([]);
export const installedFonts = atom<string[]>([]);
export const playing = atom(false);
export const timelineZoom = atom(80);
export const selectedLineId = atom<string | null>(null);
export const activeLineId = atom<string | null>(null);
export const aligning = atom<null | "all" | string>(null);
export const alignProgress = atom<AlignProgress | null>(null);
export const instrumentalBlob = atom<Blob | null>(null);
export const stemsReady = atom(false);
export const vocalsPcm = atom<Float32Array | null>(null);
export const separationStartedAt = atom<number | null>(null);
export const separationProgress = atom<SeparateProgress | null>(null);
export const muted = atom(false);
export const history = atom<EditHistory>(EMPTY_HISTORY);

const NO_LINES: Project["lines"] = [];
export const currentStyle = atom((get) => get(currentProject)?.style ?? null);
export const currentLines = atom((get) => get(currentProject)?.lines ?? NO_LINES);
export const currentDuration = atom((get) => get(analysis)?.duration ?? get(currentProject)?.duration ?? 0);

// One cell per field a view shows: a view reading one of these re-renders
// only when that field changes, not on every edit of the project (a word drag
// changes `lines` many times a second).
export const hasProject = atom((get) => get(currentProject) !== null);
export const currentName = atom((get) => get(currentProject)?.name ?? "");
export const currentMode = atom((get) => get(currentProject)?.mode ?? null);
export const currentAspect = atom((get) => get(currentProject)?.aspect ?? "landscape");
export const currentTemplateId = atom((get) => get(currentProject)?.templateId ?? null);
export const currentTitle = atom((get) => get(currentProject)?.title ?? "");
export const currentArtist = atom((get) => get(currentProject)?.artist ?? "");
export const currentLyrics = atom((get) => get(currentProject)?.lyrics ?? "");
export const currentMediaName = atom((get) => get(currentProject)?.mediaName ?? "");
export const currentImageId = atom((get) => get(currentProject)?.imageId ?? null);
export const currentAudioTrack = atom((get) => get(currentProject)?.audioTrack ?? null);
export const currentStems = atom((get) => get(currentProject)?.stems ?? null);
export const currentVocals = atom((get) => get(currentProject)?.vocals ?? null);
export const lineCount = atom((get) => get(currentLines).length);
export const hasLines = atom((get) => get(lineCount) > 0);
export const canUndo = atom((get) => get(history).past.length > 0);
export const canRedo = atom((get) => get(history).future.length > 0);
export const currentRoman = atom((get) => get(currentProject)?.style.text.roman ?? false);
/** Whether the open project has changes to save (false with none open). */
export const currentDirty = atom((get) => {
  const project = get(currentProject);
  return project !== null && isDirty(project);
});

const defaultStore = (): Store => getDefaultStore();

/** One undoable change; edits with the same key within 1.2 s make one step. */
export function edit(updater: (p: Project) => Project, key: string | null = null, store: Store = defaultStore()): void {
  const current = store.get(currentProject);
  if (!current) return;
  const next = updater(current);
  if (next === current) return;
  const now = Date.now();
  store.set(history, afterEdit(store.get(history), current, key, now));
  store.set(currentProject, { ...next, updatedAt: now });
}

/** Replaces the open project without an undo step (or a new `updatedAt`). */
export function replaceProject(updater: (p: Project) => Project, store: Store = defaultStore()): void {
  const current = store.get(currentProject);
  if (current) store.set(currentProject, updater(current));
}

/** Pushes `snapshot` (the project before a drag) as one undo step. */
export function recordSnapshot(snapshot: Project, store: Store = defaultStore()): void {
  store.set(history, afterSnapshot(store.get(history), snapshot));
}

const sameFile = (a: Project["file"], b: Project["file"]) => a === b || (!!a && !!b && a.path === b.path && a.savedAt === b.savedAt);

/**
 * A step's snapshot as it becomes the open project: undo and redo bring back
 * the content, never the document's identity (its id, creation time and the
 * file it is saved to). A snapshot taken under another save of the file
 * differs from what that file holds, so it comes back unsaved.
 */
function restored(snapshot: Project, current: Project, now = Date.now()): Project {
  if (snapshot.id === current.id && snapshot.createdAt === current.createdAt && sameFile(snapshot.file, current.file)) return snapshot;
  const project = { ...snapshot, id: current.id, createdAt: current.createdAt, file: current.file };
  if (!sameFile(snapshot.file, current.file) && !isDirty(project)) project.updatedAt = Math.max(now, current.file!.savedAt + 1);
  return project;
}

function step(store: Store, move: typeof undoStep): void {
  const current = store.get(currentProject);
  if (!current) return;
  const result = move(store.get(history), current);
  if (!result) return;
  store.set(history, result.history);
  store.set(currentProject, restored(result.project, current));
}
export const undo = (store: Store = defaultStore()) => step(store, undoStep);
export const redo = (store: Store = defaultStore()) => step(store, redoStep);

/** The current value of one field of the open project's style. */
export function styleField<G extends StyleGroup, F extends keyof Style[G]>(
  group: G,
  field: F,
  store: Store = defaultStore(),
): Style[G][F] | undefined {
  return store.get(currentProject)?.style[group][field];
}

/** Sets one style field as an edit and detaches the project from its template. */
export function setStyleField<G extends StyleGroup, F extends keyof Style[G]>(
  group: G,
  field: F,
  value: Style[G][F],
  store: Store = defaultStore(),
): void {
  const current = store.get(currentProject);
  if (!current || Object.is(current.style[group][field], value)) return;
  edit(
    (p) => ({
      ...p,
      templateId: null,
      style: { ...p.style, [group]: { ...p.style[group], [field]: value } },
    }),
    `style.${group}.${String(field)}`,
    store,
  );
}

/**
 * Sets one palette row (0 to 2) as an edit and detaches the project from its
 * template. Choosing the colour a row already has still counts: it makes the
 * palette the user's own.
 */
export function setPaletteColor(index: number, color: string, store: Store = defaultStore()): void {
  const current = store.get(currentProject);
  if (!current || index < 0 || index >= current.style.palette.length) return;
  edit(
    (p) => ({ ...p, templateId: null, style: { ...p.style, palette: p.style.palette.map((c, i) => (i === index ? color : c)) } }),
    `style.palette.${index}`,
    store,
  );
}

/** True when the project was never saved, or was edited after its last save. */
export function isDirty(project: Project): boolean {
  return project.file === null || project.updatedAt > project.file.savedAt;
}
