// A timing environment for unit tests: a fresh editor store, a project store
// over an in-memory IndexedDB, recorded notifications, and fakes for the
// native commands, the stem mixer and the analysis worker.
import { IDBFactory } from "fake-indexeddb";
import { createStore } from "jotai";
import { vi } from "vitest";
import { currentProject, mediaBlob } from "../model/editor";
import { sampleProject } from "../model/fixtures";
import type { Project } from "../model/schema";
import { createProjectStore } from "../model/store";
import type { SeparatedStems } from "../native/bridge";
import type { TimingEnv } from "./env";

export type Note = [kind: "success" | "warning" | "error", title: string, description?: string];

export function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export const stemBlobs = (): SeparatedStems => ({
  instrumental: new Blob(["inst"], { type: "audio/wav" }),
  vocals: new Blob(["voc"], { type: "audio/wav" }),
});

export async function testEnv(project: Partial<Project> | null = {}) {
  const store = createStore();
  const projects = createProjectStore(new IDBFactory());
  let ids = 0;
  projects.newId = () => `new${++ids}`;
  const notes: Note[] = [];
  let clock = 50_000;
  const env = {
    store,
    projects,
    native: {
      isDesktop: true as boolean,
      alignLyrics: vi.fn<TimingEnv["native"]["alignLyrics"]>(async () => []),
      romanizeWords: vi.fn<TimingEnv["native"]["romanizeWords"]>(async (ws) => ws),
      separateVocals: vi.fn<TimingEnv["native"]["separateVocals"]>(async () => stemBlobs()),
    },
    mixer: { load: vi.fn(async (_i: Blob, _v: Blob) => undefined), unload: vi.fn() },
    analyse: vi.fn(async (_blob: Blob): Promise<{ pcm16k: Float32Array }> => ({ pcm16k: new Float32Array(16000) })),
    notify: {
      success: (t: string, d?: string) => void notes.push(d === undefined ? ["success", t] : ["success", t, d]),
      warning: (t: string, d?: string) => void notes.push(d === undefined ? ["warning", t] : ["warning", t, d]),
      error: (t: string, d?: string) => void notes.push(d === undefined ? ["error", t] : ["error", t, d]),
    },
    now: () => clock,
  } satisfies TimingEnv;
  if (project) {
    const p = sampleProject(project as Record<string, unknown>);
    await projects.putProject(p);
    await projects.putMedia(p.mediaId, new Blob(["song"], { type: "audio/mpeg" }));
    store.set(currentProject, p);
    store.set(mediaBlob, new Blob(["song"], { type: "audio/mpeg" }));
  }
  /** Every blob key in the media store. */
  const mediaKeys = async (keys: string[]) => {
    const found: string[] = [];
    for (const k of keys) if (await projects.getMedia(k)) found.push(k);
    return found;
  };
  return { env, store, projects, notes, mediaKeys, advance: (ms: number) => void (clock += ms) };
}
