// A document environment for unit tests: a fresh editor store, a project
// store over an in-memory IndexedDB (whose writes can be made to fail), fake
// file commands and dialogs over an in-memory disk, and a stem "encoder"
// that marks what it converted.
import { IDBFactory } from "fake-indexeddb";
import { createStore } from "jotai";
import { vi } from "vitest";
import { planarBuffer, type SampleBuffer } from "../audio/samples";
import { currentProject } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import type { Project } from "../model/schema";
import { createProjectStore } from "../model/store";
import type { DocumentEnv } from "./env";

const tags = new WeakMap<SampleBuffer, string>();

export async function blobText(blob: Blob | null): Promise<string | null> {
  return blob ? `${blob.type}:${await blob.text()}` : null;
}

/** Every key and value of one object store, read straight from the database. */
async function dumpStore(factory: IDBFactory, name: "projects" | "media"): Promise<Record<string, unknown>> {
  const db = await new Promise<IDBDatabase>((res, rej) => {
    const r = factory.open("vornaki");
    r.onsuccess = () => res(r.result);
    r.onerror = () => rej(r.error);
  });
  try {
    if (!db.objectStoreNames.contains(name)) return {};
    const read = <T>(req: IDBRequest<T>) => new Promise<T>((res, rej) => ((req.onsuccess = () => res(req.result)), (req.onerror = () => rej(req.error))));
    const tx = db.transaction(name, "readonly");
    const keys = await read(tx.objectStore(name).getAllKeys());
    const values = await read(db.transaction(name, "readonly").objectStore(name).getAll());
    const out: Record<string, unknown> = {};
    for (let i = 0; i < keys.length; i++) {
      const v = values[i];
      out[String(keys[i])] = v instanceof Blob ? await blobText(v) : v;
    }
    return out;
  } finally {
    db.close();
  }
}

export interface SetupOptions {
  project?: Partial<Project> | null;
  /** Blobs to store: id -> [type, text]. */
  media?: Record<string, [string, string]>;
}

export async function documentTestEnv({ project = {}, media }: SetupOptions = {}) {
  const factory = new IDBFactory();
  const projects = createProjectStore(factory);
  let ids = 0;
  projects.newId = () => `id${++ids}`;
  let failPuts = Infinity; // putMedia calls that still succeed
  const putMedia = projects.putMedia;
  projects.putMedia = async (id, blob) => {
    if (failPuts-- <= 0) throw new Error("QuotaExceededError: the disk is full");
    return putMedia(id, blob);
  };
  const disk = new Map<string, Uint8Array>();
  let clock = 1_700_000_000_000;
  const native = {
    readProject: vi.fn(async (path: string) => {
      const data = disk.get(path);
      if (!data) throw new Error("No such file or directory (os error 2)");
      return data.slice().buffer as ArrayBuffer;
    }),
    writeProject: vi.fn(async (path: string, bytes: Uint8Array) => {
      if (!path.toLowerCase().endsWith(".vnk")) throw new Error("Vornaki projects end in .vnk");
      disk.set(path, bytes.slice());
    }),
    saveDialog: vi.fn<DocumentEnv["native"]["saveDialog"]>(async () => null),
    openDialog: vi.fn<DocumentEnv["native"]["openDialog"]>(async () => null),
  };
  const env = {
    store: createStore(),
    projects,
    native,
    decodeAudioFile: vi.fn(async (blob: Blob) => {
      const buffer = planarBuffer([new Float32Array(4)], 44100);
      tags.set(buffer, await blob.text());
      return buffer;
    }),
    encodeM4a: vi.fn(async (buffer: SampleBuffer) => new Blob([`m4a(${tags.get(buffer)})`], { type: "audio/mp4" })),
    now: () => clock,
  } satisfies DocumentEnv;

  for (const [id, [type, text]] of Object.entries(media ?? {})) await putMedia(id, new Blob([text], { type }));
  let p: Project | null = null;
  if (project) {
    p = sampleProject({ updatedAt: clock - 5000, ...project });
    await projects.putProject(p);
    env.store.set(currentProject, p);
  }
  return {
    env,
    projects,
    disk,
    project: p,
    advance: (ms: number) => void (clock += ms),
    failMediaWritesAfter: (n: number) => void (failPuts = n),
    /** The database as it is: project ids and every blob as "type:text". */
    storage: async () => ({ projects: Object.keys(await dumpStore(factory, "projects")), media: await dumpStore(factory, "media") }),
  };
}
