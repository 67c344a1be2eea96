// Vocal separation of the open project's song, loading its stems into the
// stem mixer (and the vocals as 16 kHz samples for alignment), removing
// them, and waiting for the vocal samples. A result that arrives after
// another project was opened never lands on that project; progress and
// marks show only while the opening they started in lasts. The stems the
// open project lets go of stay stored while an undo step refers to them
// (the media keeper deletes them after), and the loaded stems follow the
// project's through undo and redo.
import { isSupersededLoad } from "../audio/superseded";
import { analysis, currentProject, edit, instrumentalBlob, mediaBlob, separationProgress, separationStartedAt, stemsReady, vocalsPcm, type Store } from "../model/editor";
import type { Project } from "../model/schema";
import { messageOf, type TimingEnv } from "./env";
import { jobScope, type JobScope } from "./jobs";

type Stems = NonNullable<Project["stems"]>;

export const VOCALS_TIMEOUT_MS = 120_000;
export const VOCALS_DID_NOT_LOAD = "The vocal track did not load";
export const PROJECT_CLOSED = "The project was closed";
export const STEMS_DID_NOT_LOAD = "The stems could not be loaded";

const openId = (env: TimingEnv) => env.store.get(currentProject)?.id ?? null;
const withStems = (p: Project, stems: Stems): Project => ({ ...p, stems, audioTrack: "instrumental" });

async function deleteStems(env: TimingEnv, stems: Stems | null): Promise<void> {
  if (!stems) return;
  await env.projects.deleteMedia(stems.instrumental);
  await env.projects.deleteMedia(stems.vocals);
}

/** The separation running for an opening, so that an alignment started meanwhile can wait for it. */
const separations = new WeakMap<Store, { job: JobScope; done: Promise<boolean> }>();

/** The outcome of the separation of the open project that runs in this opening, or null when none runs. */
export function runningSeparation(store: Store): Promise<boolean> | null {
  const running = separations.get(store);
  return running && running.job.own() && store.get(separationStartedAt) !== null ? running.done : null;
}

/**
 * Separates the open project's song into stems, stores them and points the
 * project at them (the stored record when another project is open by then).
 * Gives true once the stems are made and the project points at them (a
 * failure to load them for playback is shown on its own); any other failure
 * is shown (even when quiet) and gives false.
 */
export function separateSong(env: TimingEnv, quiet = false): Promise<boolean> {
  const { store } = env;
  const project = store.get(currentProject);
  const media = store.get(mediaBlob);
  if (!project || !media || store.get(separationStartedAt) !== null) return Promise.resolve(false);
  const job = jobScope(store, project.id);
  store.set(separationStartedAt, env.now());
  const done = separate(env, project, media, job, quiet);
  separations.set(store, { job, done });
  return done;
}

async function separate(env: TimingEnv, project: Project, media: Blob, job: JobScope, quiet: boolean): Promise<boolean> {
  const { store, projects } = env;
  let unclaimed: Stems | null = null;
  try {
    const stems = await env.native.separateVocals(media, (p) => {
      if (job.sameScope()) store.set(separationProgress, p);
    });
    const ids = { instrumental: projects.newId(), vocals: projects.newId() };
    unclaimed = ids;
    await projects.putMedia(ids.instrumental, stems.instrumental);
    await projects.putMedia(ids.vocals, stems.vocals);
    const open = store.get(currentProject);
    if (open?.id === project.id) {
      edit((p) => withStems(p, ids), null, store);
      unclaimed = null;
      await loadStems(env, ids).catch((err: unknown) => env.notify.error(messageOf(err, STEMS_DID_NOT_LOAD)));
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
    if (job.sameScope()) {
      store.set(separationStartedAt, null);
      store.set(separationProgress, null);
    }
  }
}

/** The vocals being read for playback and alignment, so that a wait for them learns of a failure at once. */
const vocalLoads = new WeakMap<Store, { vocals: string; done: Promise<Float32Array> }>();

const sameStems = (a: Stems | null | undefined, b: Stems | null | undefined) =>
  a === b || (!!a && !!b && a.instrumental === b.instrumental && a.vocals === b.vocals);

/** The load under way per editor store, so that a second request for the same stems joins it. */
const loading = new WeakMap<object, { stems: Stems; job: JobScope; done: Promise<void> }>();

/**
 * Loads the project's stems into the mixer and its vocals as 16 kHz samples,
 * while that project stays open. A load of the same stems already under way
 * in the same opening is joined, not repeated.
 */
export function loadStems(env: TimingEnv, stems: Stems): Promise<void> {
  const running = loading.get(env.store);
  if (running && running.job.sameScope() && sameStems(running.stems, stems)) return running.done;
  const job = jobScope(env.store, openId(env) ?? "");
  const done = loadOnce(env, stems, job).finally(() => {
    if (loading.get(env.store)?.done === done) loading.delete(env.store);
  });
  loading.set(env.store, { stems, job, done });
  return done;
}

async function loadOnce(env: TimingEnv, stems: Stems, job: JobScope): Promise<void> {
  const { store } = env;
  const stillLoaded = () => job.sameScope() && store.get(currentProject)?.stems?.vocals === stems.vocals;
  const blobs = Promise.all([env.projects.getMedia(stems.instrumental), env.projects.getMedia(stems.vocals)]);
  const vocalsRead = blobs.then(async ([, vocals]) => {
    if (!stillLoaded()) throw new Error(PROJECT_CLOSED);
    if (!vocals) throw new Error(VOCALS_DID_NOT_LOAD);
    return (await env.analyse(vocals)).pcm16k;
  });
  vocalsRead.catch(() => undefined);
  vocalLoads.set(store, { vocals: stems.vocals, done: vocalsRead });
  const [instrumental, vocals] = await blobs;
  if (!stillLoaded()) return;
  store.set(instrumentalBlob, instrumental);
  store.set(stemsReady, false);
  const playback = instrumental && vocals
    ? env.mixer.load(instrumental, vocals).then(
        () => {
          if (stillLoaded()) store.set(stemsReady, true);
        },
        // A later load (or leaving the project) took the mixer over: these stems do not play.
        (err: unknown) => {
          if (!isSupersededLoad(err)) throw err;
        },
      )
    : Promise.resolve();
  const samples = vocalsRead.then(
    (pcm) => {
      if (stillLoaded()) store.set(vocalsPcm, pcm);
    },
    (err: unknown) => {
      if (vocals) throw err;
    },
  );
  const failed = (await Promise.allSettled([playback, samples])).find((r) => r.status === "rejected");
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

/**
 * The vocals' 16 kHz samples: at once when loaded, else when they load
 * (within 120 s) while the project stays open. Fails at once when the
 * project's vocal stem could not be read.
 */
export function waitForVocals(env: TimingEnv, timeoutMs = VOCALS_TIMEOUT_MS): Promise<Float32Array> {
  const { store } = env;
  const ready = store.get(vocalsPcm);
  if (ready) return Promise.resolve(ready);
  const id = openId(env);
  const reading = vocalLoads.get(store);
  const vocalsId = store.get(currentProject)?.stems?.vocals;
  return new Promise((resolve, reject) => {
    const stops: (() => void)[] = [];
    let settled = false;
    const settle = (fn: () => void) => {
      settled = true;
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
    if (reading && reading.vocals === vocalsId) {
      reading.done.catch(() => {
        if (!settled) settle(() => reject(new Error(VOCALS_DID_NOT_LOAD)));
      });
    }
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
