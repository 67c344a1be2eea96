// Vocal separation of the open project's song, loading its stems into the
// stem mixer (and the vocals as 16 kHz samples for alignment), removing
// them, and waiting for the vocal samples. A result that arrives after
// another project was opened never lands on that project. The stems the
// open project lets go of stay stored while an undo step refers to them
// (the media keeper deletes them after), and the loaded stems follow the
// project's through undo and redo.
import { analysis, currentProject, edit, instrumentalBlob, mediaBlob, separationProgress, separationStartedAt, stemsReady, vocalsPcm } from "../model/editor";
import type { Project } from "../model/schema";
import { messageOf, type TimingEnv } from "./env";

type Stems = NonNullable<Project["stems"]>;

export const VOCALS_TIMEOUT_MS = 120_000;
export const VOCALS_DID_NOT_LOAD = "The vocal track did not load";
export const PROJECT_CLOSED = "The project was closed";

const openId = (env: TimingEnv) => env.store.get(currentProject)?.id ?? null;
const withStems = (p: Project, stems: Stems): Project => ({ ...p, stems, audioTrack: "instrumental" });

async function deleteStems(env: TimingEnv, stems: Stems | null): Promise<void> {
  if (!stems) return;
  await env.projects.deleteMedia(stems.instrumental);
  await env.projects.deleteMedia(stems.vocals);
}

/**
 * Separates the open project's song into stems, stores them and points the
 * project at them (the stored record when another project is open by then).
 * Gives true on success; a failure is shown (even when quiet) and gives false.
 */
export async function separateSong(env: TimingEnv, quiet = false): Promise<boolean> {
  const { store, projects } = env;
  const project = store.get(currentProject);
  const media = store.get(mediaBlob);
  if (!project || !media || store.get(separationStartedAt) !== null) return false;
  store.set(separationStartedAt, env.now());
  let unclaimed: Stems | null = null;
  try {
    const stems = await env.native.separateVocals(media, (p) => store.set(separationProgress, p));
    const ids = { instrumental: projects.newId(), vocals: projects.newId() };
    unclaimed = ids;
    await projects.putMedia(ids.instrumental, stems.instrumental);
    await projects.putMedia(ids.vocals, stems.vocals);
    const open = store.get(currentProject);
    if (open?.id === project.id) {
      edit((p) => withStems(p, ids), null, store);
      unclaimed = null;
      await loadStems(env, ids);
    } else {
      const record = await projects.getProject(project.id);
      if (!record) return false; // deleted meanwhile
      await projects.putProject(withStems(record, ids));
      unclaimed = null;
      await deleteStems(env, record.stems);
    }
    if (!quiet) env.notify.success(`Separated vocals for “${project.name}”`);
    return true;
  } catch (err) {
    env.notify.error(messageOf(err, "Separation failed"));
    return false;
  } finally {
    // New stems that no project points at are not kept.
    if (unclaimed) await deleteStems(env, unclaimed).catch(() => undefined);
    store.set(separationStartedAt, null);
    store.set(separationProgress, null);
  }
}

const sameStems = (a: Stems | null | undefined, b: Stems | null | undefined) =>
  a === b || (!!a && !!b && a.instrumental === b.instrumental && a.vocals === b.vocals);

/** The load under way per editor store, so that a second request for the same stems joins it. */
const loading = new WeakMap<object, { stems: Stems; done: Promise<void> }>();

/**
 * Loads the project's stems into the mixer and its vocals as 16 kHz samples,
 * while that project stays open. A load of the same stems already under way
 * is joined, not repeated.
 */
export function loadStems(env: TimingEnv, stems: Stems): Promise<void> {
  const running = loading.get(env.store);
  if (running && sameStems(running.stems, stems)) return running.done;
  const done = loadOnce(env, stems).finally(() => {
    if (loading.get(env.store)?.done === done) loading.delete(env.store);
  });
  loading.set(env.store, { stems, done });
  return done;
}

async function loadOnce(env: TimingEnv, stems: Stems): Promise<void> {
  const { store } = env;
  const stillLoaded = () => store.get(currentProject)?.stems?.vocals === stems.vocals;
  const [instrumental, vocals] = await Promise.all([env.projects.getMedia(stems.instrumental), env.projects.getMedia(stems.vocals)]);
  if (!stillLoaded()) return;
  store.set(instrumentalBlob, instrumental);
  store.set(stemsReady, false);
  const jobs: Promise<void>[] = [];
  if (instrumental && vocals) {
    jobs.push(env.mixer.load(instrumental, vocals).then(() => {
      if (stillLoaded()) store.set(stemsReady, true);
    }));
  }
  if (vocals) {
    jobs.push(env.analyse(vocals).then(({ pcm16k }) => {
      if (stillLoaded()) store.set(vocalsPcm, pcm16k);
    }));
  }
  const failed = (await Promise.allSettled(jobs)).find((r) => r.status === "rejected");
  if (failed) throw failed.reason;
}

/** Forgets the loaded stems: the cells cleared, the mixer unloaded. */
export function clearStems(env: Pick<TimingEnv, "store" | "mixer">): void {
  const { store } = env;
  loading.delete(store);
  store.set(instrumentalBlob, null);
  store.set(vocalsPcm, null);
  store.set(stemsReady, false);
  env.mixer.unload();
}

/**
 * Drops the open project's stems: one edit, the loaded stems forgotten. The
 * blobs stay while the undo step refers to them.
 */
export async function removeStems(env: TimingEnv): Promise<void> {
  const { store } = env;
  if (!store.get(currentProject)?.stems) return;
  edit((p) => ({ ...p, stems: null, audioTrack: "original" }), null, store);
  clearStems(env);
}

/**
 * Keeps the loaded stems equal to the open project's while it stays open:
 * an undo or redo that brings stems back loads them, one that takes them
 * away forgets them. Gives the function that stops following.
 */
export function followStems(env: TimingEnv, onError: (err: unknown) => void = (err) => console.error(err)): () => void {
  const { store } = env;
  let seen = store.get(currentProject);
  return store.sub(currentProject, () => {
    const project = store.get(currentProject);
    const before = seen;
    seen = project;
    if (!project || !before || project.id !== before.id || sameStems(project.stems, before.stems)) return;
    if (project.stems) loadStems(env, project.stems).catch(onError);
    else clearStems(env);
  });
}

/** The vocals' 16 kHz samples: at once when loaded, else when they load (within 120 s) while the project stays open. */
export function waitForVocals(env: TimingEnv, timeoutMs = VOCALS_TIMEOUT_MS): Promise<Float32Array> {
  const { store } = env;
  const ready = store.get(vocalsPcm);
  if (ready) return Promise.resolve(ready);
  const id = openId(env);
  return new Promise((resolve, reject) => {
    const stops: (() => void)[] = [];
    const settle = (fn: () => void) => {
      for (const stop of stops) stop();
      clearTimeout(timer);
      fn();
    };
    const timer = setTimeout(() => settle(() => reject(new Error(VOCALS_DID_NOT_LOAD))), timeoutMs);
    stops.push(store.sub(vocalsPcm, () => {
      const pcm = store.get(vocalsPcm);
      if (pcm) settle(() => resolve(pcm));
    }));
    stops.push(store.sub(currentProject, () => {
      if (openId(env) !== id) settle(() => reject(new Error(PROJECT_CLOSED)));
    }));
  });
}

/** The samples a single line is re-aligned on: the vocals, else the song's, else none. */
export function realignSamples(env: TimingEnv): Float32Array | null {
  return env.store.get(vocalsPcm) ?? songSamples(env);
}

/** The analysed song's 16 kHz samples, when the analysis is done. */
export function songSamples(env: TimingEnv): Float32Array | null {
  const done = env.store.get(analysis) as { pcm16k?: Float32Array } | null;
  return done?.pcm16k ?? null;
}
