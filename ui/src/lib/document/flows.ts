// The save and open flows: the open project to a ".vnk" file through the
// save dialog and `write_project`, and a ".vnk" file into storage through
// the open dialog and `read_project`. Failures raise with their message;
// the caller shows it.
import { currentProject, history, replaceProject } from "../model/editor";
import type { Project } from "../model/schema";
import { prepareProjectFile, storeConverted } from "./encode";
import type { DocumentEnv } from "./env";
import { EXTENSION, FILE_KIND } from "./format";
import { importDocument } from "./import";

/** The path with ".vnk" appended unless it already ends so (any case). */
export function withExtension(path: string): string {
  return path.toLowerCase().endsWith(EXTENSION) ? path : path + EXTENSION;
}

/** The file name the save dialog suggests for a project. */
export const suggestedName = (project: Project) => (project.name || "Untitled") + EXTENSION;

async function chooseTarget(project: Project, saveAs: boolean, env: DocumentEnv): Promise<string | null> {
  if (project.file && !saveAs) return project.file.path;
  const chosen = await env.native.saveDialog({ default_path: suggestedName(project), filters: [FILE_KIND] });
  return chosen ? withExtension(chosen) : null;
}

/**
 * Saves the open project; true when a file was written. The file holds the
 * project as it was when the save began: an edit made while it was being
 * written keeps the project dirty.
 */
export async function saveProject(saveAs: boolean, env: DocumentEnv): Promise<boolean> {
  const snapshot = env.store.get(currentProject);
  if (!snapshot) return false;
  const steps = env.store.get(history);
  const target = await chooseTarget(snapshot, saveAs, env);
  if (!target) return false;
  const { bytes, converted } = await prepareProjectFile(snapshot, env);
  await env.native.writeProject(target, bytes);
  await storeConverted(converted, env);
  const savedAt = env.now();
  replaceProject((p) => {
    if (p.id !== snapshot.id) return p;
    const changed = p.updatedAt !== snapshot.updatedAt || env.store.get(history) !== steps;
    return { ...p, file: { path: target, savedAt: changed ? Math.min(savedAt, p.updatedAt - 1) : savedAt } };
  }, env.store);
  return true;
}

/**
 * Opens a ".vnk" file (asking for one without a path); the imported project's
 * id, or null when the dialog was cancelled or the user kept newer changes.
 */
export async function openProjectFile(path: string | null | undefined, env: DocumentEnv): Promise<string | null> {
  let chosen = path ?? null;
  if (!chosen) {
    const picked = await env.native.openDialog({ multiple: false, directory: false, filters: [FILE_KIND] });
    chosen = Array.isArray(picked) ? (picked[0] ?? null) : picked;
  }
  if (!chosen) return null;
  const bytes = new Uint8Array(await env.native.readProject(chosen));
  return (await importDocument(bytes, chosen, env))?.id ?? null;
}
