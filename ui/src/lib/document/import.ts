// `importProjectFile`: a ".vnk" document into storage with fresh media ids,
// replacing a stored project of the same id (whose old blobs go). When this
// browser holds changes of that project newer than the document's (stored,
// or open in the editor and not yet written), the user is asked first and
// may keep them. The editor's autosave of the project is held while the
// record is replaced, so it never writes the old record back. The whole
// document is checked before anything is stored, and a storage failure
// removes what this import already stored, so a failed import leaves storage
// as it was. Imports run one at a time.
import { replacing } from "../autosave/replacing";
import { currentProject } from "../model/editor";
import { projectMedia } from "../model/media";
import { readProject, type Project } from "../model/schema";
import type { DocumentEnv } from "./env";
import { isMap, readDocument, type MediaRecord } from "./format";

type ImportEnv = Pick<DocumentEnv, "projects" | "now"> & Partial<Pick<DocumentEnv, "store" | "confirmReplace">>;

const queues = new WeakMap<object, Promise<unknown>>();

/** Runs `job` after every earlier job on the same store. */
function queued<T>(key: object, job: () => Promise<T>): Promise<T> {
  const run = (queues.get(key) ?? Promise.resolve()).then(job, job);
  queues.set(key, run.catch(() => undefined));
  return run;
}

const blobOf = (record: MediaRecord) => new Blob([record.data as Uint8Array<ArrayBuffer>], { type: record.type });

/** The media ids a project's blobs are stored under. */
export const mediaIds = projectMedia;

async function storedBefore(env: ImportEnv, id: string): Promise<Project | null> {
  try {
    return await env.projects.getProject(id);
  } catch {
    return null; // an unreadable record is replaced all the same
  }
}

/** This browser's newest copy of project `id`: the editor's when it is open, else the stored one. */
function localCopy(env: ImportEnv, id: string, stored: Project | null): Project | null {
  const open = env.store?.get(currentProject);
  return open?.id === id && (!stored || open.updatedAt >= stored.updatedAt) ? open : stored;
}

/** Imports the document, replacing a stored project of the same id whatever it holds. */
export async function importProjectFile(bytes: Uint8Array, path: string, env: ImportEnv): Promise<Project> {
  return (await importDocument(bytes, path, { ...env, confirmReplace: undefined }))!;
}

/**
 * Imports the document; when this browser holds newer changes of its project,
 * only if `env.confirmReplace` says so. The imported project, or null when
 * the changes were kept.
 */
export async function importDocument(bytes: Uint8Array, path: string, env: ImportEnv): Promise<Project | null> {
  const doc = readDocument(bytes);
  const now = env.now();
  const newId = () => env.projects.newId();
  const mediaId = newId();
  const imageId = doc.image ? newId() : null;
  const stems = doc.stems ? { instrumental: newId(), vocals: newId() } : null;
  const file = { path, savedAt: now };
  const project = readProject(isMap(doc.project) ? { ...doc.project, mediaId, imageId, stems, file } : doc.project);
  const blobs: [string, MediaRecord][] = [[mediaId, doc.media]];
  if (imageId && doc.image) blobs.push([imageId, doc.image]);
  if (stems && doc.stems) blobs.push([stems.instrumental, doc.stems.instrumental], [stems.vocals, doc.stems.vocals]);
  const stored = { ...project, updatedAt: Math.min(project.updatedAt, now) };

  return queued(env.projects, async () => {
    const before = await storedBefore(env, project.id);
    const local = localCopy(env, project.id, before);
    if (local && local.updatedAt > project.updatedAt && env.confirmReplace && !(await env.confirmReplace(local))) return null;
    let replaced!: (yes: boolean) => void;
    replacing(project.id, new Promise<boolean>((resolve) => (replaced = resolve)));
    const written: string[] = [];
    try {
      for (const [id, record] of blobs) {
        await env.projects.putMedia(id, blobOf(record));
        written.push(id);
      }
      await env.projects.putProject(stored);
    } catch (err) {
      replaced(false);
      for (const id of written) await env.projects.deleteMedia(id).catch(() => undefined);
      throw err;
    }
    replaced(true);
    // The record now points at the new blobs; the old ones are no one's.
    if (before) for (const id of mediaIds(before)) await env.projects.deleteMedia(id).catch(() => undefined);
    return stored;
  });
}
