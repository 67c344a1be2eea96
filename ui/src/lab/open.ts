// Opening a project, for benchmarks inside a window: the analysis worker's
// steps timed one by one, in a worker and on the page.
import { readBlob } from "../lib/audio/read-blob";

export { analyseAudio } from "../lib/audio/analysis-client";

/** Milliseconds of each of the analysis worker's steps on `song`, run in a worker of their own. */
export function workerStageTimes(song: Blob): Promise<Record<string, number>> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL("../lib/audio/stage-times.worker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<{ ok: boolean; error?: string; times: Record<string, number> }>) => {
      worker.terminate();
      if (event.data.ok) resolve(event.data.times);
      else reject(new Error(`${event.data.error} after ${JSON.stringify(event.data.times)}`));
    };
    worker.onerror = (event) => {
      worker.terminate();
      reject(new Error(event.message));
    };
    worker.postMessage(song);
  });
}

/** Milliseconds of reading `song` on the page: whole, in slices, as a stream. */
export async function pageReadTimes(song: Blob): Promise<Record<string, number>> {
  const out: Record<string, number> = {};
  const time = async (name: string, run: () => Promise<unknown>) => {
    const t0 = performance.now();
    await run();
    out[name] = Math.round(performance.now() - t0);
  };
  await time("read_whole_ms", () => song.arrayBuffer());
  await time("read_slices_ms", () => readBlob(song));
  await time("read_stream_ms", async () => {
    const reader = song.stream().getReader();
    while (!(await reader.read()).done);
  });
  return out;
}

/** Milliseconds of reading `song` through a fetch of its object URL, on the page. */
export async function fetchReadTime(song: Blob): Promise<number> {
  const url = URL.createObjectURL(song);
  const t0 = performance.now();
  try {
    await (await fetch(url)).arrayBuffer();
  } finally {
    URL.revokeObjectURL(url);
  }
  return Math.round(performance.now() - t0);
}

/** Milliseconds to write and to read back a record of float arrays totalling `mb` megabytes in a scratch database. */
export async function storageRoundTrip(mb: number): Promise<Record<string, number>> {
  const open = () => new Promise<IDBDatabase>((resolve, reject) => {
    const req = indexedDB.open("vnk-bench-scratch", 1);
    req.onupgradeneeded = () => req.result.createObjectStore("s");
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
  const run = <T>(db: IDBDatabase, mode: IDBTransactionMode, make: (s: IDBObjectStore) => IDBRequest<T>) =>
    new Promise<T>((resolve, reject) => {
      const tx = db.transaction("s", mode);
      const req = make(tx.objectStore("s"));
      tx.oncomplete = () => resolve(req.result);
      tx.onerror = () => reject(tx.error);
    });
  const big = new Float32Array((mb * 1e6) / 4 - 600_000).map((_, i) => Math.sin(i));
  const small = new Float32Array(576_000).map((_, i) => Math.cos(i));
  const db = await open();
  const out: Record<string, number> = {};
  let t0 = performance.now();
  await run(db, "readwrite", (s) => s.put({ big, small }, "k"));
  out.write_ms = Math.round(performance.now() - t0);
  t0 = performance.now();
  const back = await run(db, "readonly", (s) => s.get("k") as IDBRequest<{ big: Float32Array }>);
  out.read_ms = Math.round(performance.now() - t0);
  out.same = back.big.length === big.length && back.big[1000] === big[1000] ? 1 : 0;
  t0 = performance.now();
  await run(db, "readwrite", (s) => s.put(new Blob([big, small]), "b"));
  out.blob_write_ms = Math.round(performance.now() - t0);
  t0 = performance.now();
  const blob = await run(db, "readonly", (s) => s.get("b") as IDBRequest<Blob>);
  await blob.arrayBuffer();
  out.blob_read_ms = Math.round(performance.now() - t0);
  await run(db, "readwrite", (s) => s.clear());
  db.close();
  return out;
}

/** Forgets every saved analysis, so the next opening analyses its song as a first one does. */
export async function forgetSavedAnalyses(): Promise<void> {
  const { openDatabase, run } = await import("../lib/model/idb");
  const { ANALYSES_DATABASE } = await import("../lib/audio/saved-analyses");
  const db = await openDatabase(indexedDB, ANALYSES_DATABASE, ["analyses"], 1);
  await run(db, "analyses", "readwrite", (s) => s.clear());
  db.close();
}

/** Whether an analysis is saved under `mediaId` (whatever song it was made from). */
export async function isSaved(mediaId: string): Promise<boolean> {
  const { openDatabase, run } = await import("../lib/model/idb");
  const { ANALYSES_DATABASE } = await import("../lib/audio/saved-analyses");
  const db = await openDatabase(indexedDB, ANALYSES_DATABASE, ["analyses"], 1);
  try {
    return (await run(db, "analyses", "readonly", (s) => s.count(mediaId))) > 0;
  } finally {
    db.close();
  }
}

/**
 * Milliseconds of the analysis of `song` in the app's worker, alone and while
 * a song element reads the same stored song ahead (as the editor's does).
 */
export async function analysisBesideSongElement(song: Blob): Promise<Record<string, number>> {
  const { analyseAudio } = await import("../lib/audio/analysis-client");
  const out: Record<string, number> = {};
  let t0 = performance.now();
  await analyseAudio(song);
  out.alone_ms = Math.round(performance.now() - t0);
  const url = URL.createObjectURL(song);
  const audio = document.createElement("audio");
  audio.preload = "auto";
  audio.src = url;
  document.body.append(audio);
  try {
    t0 = performance.now();
    await analyseAudio(song);
    out.beside_song_element_ms = Math.round(performance.now() - t0);
  } finally {
    audio.remove();
    audio.removeAttribute("src");
    audio.load();
    URL.revokeObjectURL(url);
  }
  return out;
}

/**
 * Creates a project from `file` as the home screen does (its song analysed
 * in the background from then on), with `lines` and `lyrics` put in, and
 * gives its id.
 */
export async function createAsHome(file: File, lyrics: string, lines: unknown[]): Promise<string> {
  const [{ analyseInBackground, builtinTemplateStyle, createProject }, { projectStore }] = await Promise.all([
    import("../lib/home/create"),
    import("../lib/model/store"),
  ]);
  const store = projectStore();
  const project = await createProject({ file, mode: "audio", duration: 300 }, lyrics, {
    store,
    templateStyle: builtinTemplateStyle,
    now: Date.now,
    analyseInBackground,
  });
  await store.putProject({ ...project, lines: lines as typeof project.lines });
  return project.id;
}
