// A fake world for the editor page's visits: projects and media in maps,
// recorded writes, notifications and navigation, and analysis, stems and
// image decoding that the test settles by hand.
import { createStore } from "jotai";
import { vi } from "vitest";
import type { AudioAnalysis } from "../audio/analysis-types";
import { sampleProject } from "../model/fixtures";
import type { Project } from "../model/schema";
import { deferred } from "../timing/env.test-util";
import type { EditorPageEnv } from "./load";

export function fakePage(over: Record<string, unknown> = {}, options: { song?: boolean } = {}) {
  const store = createStore();
  const project = sampleProject(over);
  const records = new Map<string, unknown>([[project.id, project]]);
  const media = new Map<string, Blob>();
  if (options.song !== false) media.set(project.mediaId, new Blob(["song"], { type: "audio/wav" }));
  const writes: Project[] = [];
  const notes: [string, string?][] = [];
  const paths: string[] = [];
  const session = new Map<string, string>();
  const analysisRun = deferred<AudioAnalysis>();
  let urls = 0;
  const env = {
    store,
    projects: {
      getProject: vi.fn(async (id: string) => (records.get(id) as Project | undefined) ?? null),
      getMedia: vi.fn(async (id: string) => media.get(id) ?? null),
      listTemplates: vi.fn(async () => []),
      putProject: vi.fn(async (p: Project) => void writes.push(p)),
    },
    systemFonts: vi.fn(async () => ["Khmer OS"]),
    decodeImage: vi.fn(async (_blob: Blob): Promise<ImageBitmap> => {
      throw new Error("not an image");
    }),
    objectUrl: { create: vi.fn(() => `blob:song-${++urls}`), revoke: vi.fn() },
    unloadStems: vi.fn(),
    loadStems: vi.fn(async () => undefined),
    analyse: vi.fn(() => analysisRun.promise),
    session: {
      getItem: (key: string) => session.get(key) ?? null,
      removeItem: (key: string) => void session.delete(key),
    },
    autoAlign: vi.fn(),
    romanize: vi.fn(async (words: string[]) => words.map((w) => `r:${w}`)),
    notify: { error: (title: string, description?: string) => void notes.push(description === undefined ? [title] : [title, description]) },
    navigate: (path: string) => void paths.push(path),
  } satisfies EditorPageEnv;
  return { env, store, project, records, media, writes, notes, paths, session, analysisRun };
}

export const ANALYSIS = { duration: 30, peaks: new Float32Array(4) } as unknown as AudioAnalysis;
