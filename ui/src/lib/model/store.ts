// ProjectStore: projects, media blobs and user templates in the page's
// IndexedDB database "vornaki". Reads go through the schemas; writes store
// records unchanged. The page's own store sweeps away media that no project
// names when it opens, before it lets any write through.
import { openDatabase, run, transact, type StoreName } from "./idb";
import { sweepOrphanMedia } from "./sweep";
import { projectSchema, templateSchema, type Project, type Template } from "./schema";

export const DATABASE_NAME = "vornaki";
/** sessionStorage key: id of a just-created project whose lyrics align once its song is analysed. */
export const AUTO_ALIGN_KEY = "vn-auto-align";

export interface ProjectStore {
  listProjects(): Promise<Project[]>;
  getProject(id: string): Promise<Project | null>;
  putProject(project: Project): Promise<void>;
  deleteProject(project: Project): Promise<void>;
  putMedia(id: string, blob: Blob): Promise<void>;
  getMedia(id: string): Promise<Blob | null>;
  /** Stores the blob under the id only while a blob is stored there (one transaction); true when it did. */
  replaceMedia(id: string, blob: Blob): Promise<boolean>;
  deleteMedia(id: string): Promise<void>;
  listTemplates(): Promise<Template[]>;
  putTemplate(template: Template): Promise<void>;
  deleteTemplate(id: string): Promise<void>;
  newId(): string;
}

/** Every valid record of a list, read through its schema; the rest are skipped. */
function readValid<T>(values: unknown[], parse: (v: unknown) => { success: boolean; data?: T }): T[] {
  const out: T[] = [];
  for (const value of values) {
    const read = parse(value);
    if (read.success) out.push(read.data as T);
  }
  return out;
}

export interface StoreOptions {
  /** Remove media no project names when the database opens; writes wait for it. */
  sweep?: boolean;
}

export function createProjectStore(
  factory: IDBFactory = globalThis.indexedDB,
  name: string = DATABASE_NAME,
  options: StoreOptions = {},
): ProjectStore {
  let opened: Promise<IDBDatabase> | null = null;
  let swept: Promise<void> = Promise.resolve();
  const db = () => {
    if (!opened) {
      opened = openDatabase(factory, name).catch((err: unknown) => {
        opened = null;
        throw err;
      });
      if (options.sweep) {
        // A failed sweep leaves the orphans for the next start; it never stops a write.
        swept = opened.then(sweepOrphanMedia).then(() => undefined, (err: unknown) => console.error(err));
      }
    }
    return opened;
  };
  /** The database once the sweep is done: every write goes through here. */
  const writable = async () => {
    const d = await db();
    await swept;
    return d;
  };
  const put = async (store: StoreName, key: string, value: unknown) => {
    await run(await writable(), store, "readwrite", (s) => s.put(value, key));
  };
  const remove = async (store: StoreName, key: string) => {
    await run(await writable(), store, "readwrite", (s) => s.delete(key));
  };
  const getAll = async (store: StoreName) =>
    run(await db(), store, "readonly", (s) => s.getAll() as IDBRequest<unknown[]>);
  const get = async (store: StoreName, key: string) =>
    run(await db(), store, "readonly", (s) => s.get(key) as IDBRequest<unknown>);

  return {
    async listProjects() {
      const projects = readValid<Project>(await getAll("projects"), (v) => projectSchema.safeParse(v));
      // Array sort is stable: ties keep the store's key order.
      return projects.sort((a, b) => b.updatedAt - a.updatedAt);
    },
    async getProject(id) {
      const value = await get("projects", id);
      return value === undefined ? null : projectSchema.parse(value);
    },
    putProject: (project) => put("projects", project.id, project),
    async deleteProject(project) {
      await remove("projects", project.id);
      await remove("media", project.mediaId);
      if (project.imageId) await remove("media", project.imageId);
      if (project.stems) {
        await remove("media", project.stems.instrumental);
        await remove("media", project.stems.vocals);
      }
    },
    putMedia: (id, blob) => put("media", id, blob),
    async getMedia(id) {
      const value = await get("media", id);
      return value === undefined ? null : (value as Blob);
    },
    async replaceMedia(id, blob) {
      return transact(await writable(), "media", "readwrite", (s, result) => {
        const found = s.getKey(id);
        found.onsuccess = () => {
          if (found.result === undefined) return;
          s.put(blob, id);
          result.value = true;
        };
      }, false);
    },
    deleteMedia: (id) => remove("media", id),
    async listTemplates() {
      const templates = readValid<Template>(await getAll("templates"), (v) => templateSchema.safeParse(v));
      return templates.sort((a, b) => a.createdAt - b.createdAt);
    },
    putTemplate: (template) => put("templates", template.id, template),
    deleteTemplate: (id) => remove("templates", id),
    newId: () => crypto.randomUUID(),
  };
}

let shared: ProjectStore | null = null;
/** The page's one store over the real IndexedDB. */
export function projectStore(): ProjectStore {
  shared ??= createProjectStore(globalThis.indexedDB, DATABASE_NAME, { sweep: true });
  return shared;
}
