// A page world for tests of media and undo history: page storage over an
// in-memory IndexedDB that outlives restarts, and per start of the page an
// editor store, the media keeper, the real editor visits (autosave, cover
// and stem following) and the real separation, cover and save flows over
// fakes of the native commands, the stem mixer, the analysis and the image
// decoder. `audit` compares what storage holds with what refers to it.
// Tests using it fake setTimeout (the autosave's wait) and nothing else.
import { IDBFactory } from "fake-indexeddb";
import { createStore } from "jotai";
import { vi } from "vitest";
import { removeCover, setCover } from "@/components/media/cover";
import type { AudioAnalysis } from "../audio/analysis-types";
import { planarBuffer, type SampleBuffer } from "../audio/samples";
import type { DocumentEnv } from "../document/env";
import { saveProject } from "../document/flows";
import { currentProject, edit, history, redo, undo, type Store } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import { heldMedia, recordMedia } from "../model/media";
import { keepMedia, type MediaKeeper } from "../model/media-keeper";
import type { Project } from "../model/schema";
import { createProjectStore, type ProjectStore } from "../model/store";
import type { TimingEnv } from "../timing/env";
import { followStems, loadStems, removeStems, separateSong } from "../timing/stems";
import { keptProjects } from "./keeper";
import { openEditorPage, type EditorPageEnv, type EditorVisit } from "./load";

/** A decoded picture as the fake decoder gives it: the blob's text. */
export type FakePicture = { picture: string };

export interface Page {
  store: Store;
  projects: ProjectStore;
  keeper: MediaKeeper;
  timing: TimingEnv & { mixer: { load: ReturnType<typeof vi.fn>; unload: ReturnType<typeof vi.fn> } };
  visitEnv: EditorPageEnv;
  documents: DocumentEnv;
  visit: EditorVisit | null;
}

async function rawStore(factory: IDBFactory, name: "projects" | "media"): Promise<Map<string, unknown>> {
  const db = await new Promise<IDBDatabase>((res, rej) => {
    const r = factory.open("vornaki");
    r.onsuccess = () => res(r.result);
    r.onerror = () => rej(r.error);
  });
  try {
    const read = <T>(req: IDBRequest<T>) => new Promise<T>((res, rej) => ((req.onsuccess = () => res(req.result)), (req.onerror = () => rej(req.error))));
    const keys = await read(db.transaction(name, "readonly").objectStore(name).getAllKeys());
    const values = await read(db.transaction(name, "readonly").objectStore(name).getAll());
    return new Map(keys.map((k, i) => [String(k), values[i]]));
  } finally {
    db.close();
  }
}

export async function mediaWorld(projects: Partial<Project>[] = [{ id: "p1", mediaId: "m1" }]) {
  const factory = new IDBFactory();
  let ids = 0;
  const newId = () => `id${++ids}`;
  const disk = new Map<string, Uint8Array>();
  const clock = { now: 1_700_000_000_000 };
  const tags = new WeakMap<SampleBuffer, string>();
  let edits = 0;

  const seed = createProjectStore(factory);
  for (const over of projects) {
    const p = sampleProject({ updatedAt: 1000, ...over });
    for (const id of recordMedia(p)) await seed.putMedia(id, new Blob([id], { type: id.startsWith("m") ? "audio/mpeg" : "audio/wav" }));
    await seed.putProject(p);
  }

  /** A start of the page: fresh cells, keeper and store (which sweeps once it opens). */
  function start(): Page {
    const store = createStore();
    const stored = createProjectStore(factory, "vornaki", { sweep: true });
    stored.newId = newId;
    const keeper = keepMedia(store, stored);
    const timing = {
      store,
      projects: stored,
      native: {
        isDesktop: true,
        alignLyrics: vi.fn(async () => []),
        romanizeWords: vi.fn(async (ws: string[]) => ws),
        separateVocals: vi.fn(async () => ({
          instrumental: new Blob([`inst ${ids}`], { type: "audio/wav" }),
          vocals: new Blob([`voc ${ids}`], { type: "audio/wav" }),
        })),
      },
      mixer: { load: vi.fn(async (_i: Blob, _v: Blob) => undefined), unload: vi.fn() },
      analyse: vi.fn(async () => ({ pcm16k: new Float32Array(16) })),
      notify: { success: () => undefined, warning: () => undefined, error: () => undefined },
      now: () => clock.now,
    } satisfies TimingEnv;
    const visitEnv: EditorPageEnv = {
      store,
      projects: keptProjects(stored, keeper),
      systemFonts: async () => [],
      decodeImage: async (blob) => ({ picture: await blob.text() }) as unknown as ImageBitmap,
      objectUrl: { create: () => "blob:song", revoke: () => undefined },
      unloadStems: () => timing.mixer.unload(),
      loadStems: (stems) => loadStems(timing, stems),
      followStems: () => followStems(timing),
      analyse: async () => ({ duration: 30 }) as unknown as AudioAnalysis,
      session: { getItem: () => null, removeItem: () => undefined },
      autoAlign: () => undefined,
      romanize: async (words) => words,
      notify: { error: () => undefined },
      navigate: () => undefined,
    };
    const documents: DocumentEnv = {
      store,
      projects: stored,
      native: {
        readProject: async (path) => disk.get(path)!.slice().buffer as ArrayBuffer,
        writeProject: async (path, bytes) => void disk.set(path, bytes.slice()),
        saveDialog: async () => `/d/${newId()}.vnk`,
        openDialog: async () => null,
      },
      decodeAudioFile: async (blob) => {
        const buffer = planarBuffer([new Float32Array(4)], 44100);
        tags.set(buffer, await blob.text());
        return buffer;
      },
      encodeM4a: async (buffer) => new Blob([`m4a(${tags.get(buffer)})`], { type: "audio/mp4" }),
      now: () => clock.now,
    };
    return { store, projects: stored, keeper, timing, visitEnv, documents, visit: null };
  }

  let page = start();
  const current = () => page.store.get(currentProject);

  /** Lets the autosave write and the keeper collect whatever they have. */
  async function settle() {
    for (let i = 0; i < 3; i++) {
      await vi.advanceTimersByTimeAsync(400);
      await page.keeper.collect();
    }
  }

  const ops = {
    async open(id: string) {
      page.visit?.leave();
      page.visit = openEditorPage(id, page.visitEnv);
      await page.visit.loaded;
    },
    close() {
      page.visit?.leave();
      page.visit = null;
    },
    /** The app killed: nothing more is written; a new start on the same storage. */
    async kill(reopen: string | null) {
      vi.clearAllTimers();
      page.keeper.stop();
      page = start();
      if (reopen) await ops.open(reopen);
    },
    edit: (name = `name ${++edits}`) => edit((p) => ({ ...p, name }), null, page.store),
    undo: () => undo(page.store),
    redo: () => redo(page.store),
    separate: () => separateSong(page.timing, true),
    removeStems: () => removeStems(page.timing),
    cover: () => setCover(page.timing, new Blob([`cover ${++ids}`], { type: "image/png" }), async (blob) => ({ picture: await blob.text() }) as unknown as ImageBitmap),
    removeCover: () => removeCover(page.timing),
    saveFile: (saveAs = false) => saveProject(saveAs, page.documents),
  };

  /** What storage holds against what refers to it: the stored records, and the open project's history. */
  async function audit() {
    const records = await rawStore(factory, "projects");
    const stored = new Set((await rawStore(factory, "media")).keys());
    const named = new Set([...records.values()].flatMap(recordMedia));
    const held = heldMedia(page.store.get(currentProject), page.store.get(history));
    return {
      /** Ids a stored record names that are not stored. */
      missingForRecords: [...named].filter((id) => !stored.has(id)).sort(),
      /** Ids the project or an undo or redo step refers to that are not stored. */
      missingForHistory: [...held].filter((id) => !stored.has(id)).sort(),
      /** Stored ids nothing refers to. */
      unreferenced: [...stored].filter((id) => !named.has(id) && !held.has(id)).sort(),
    };
  }

  return { page: () => page, current, ops, settle, audit, disk, factory };
}
