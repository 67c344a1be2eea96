// One visit of the editor page to one project: loads the project and its
// media into the editor cells, analyses the song (or reads the analysis a
// visit before saved), keeps saving and romanizing while the page shows it,
// and lets everything go on leaving. Work that finishes after the visit
// ended lands nowhere.
import {
  analysis, analysisError, coverImage, currentProject, installedFonts, mediaBlob, mediaUrl, userTemplates, type Store,
} from "../model/editor";
import type { Project } from "../model/schema";
import { AUTO_ALIGN_KEY, type ProjectStore } from "../model/store";
import { messageOf } from "../timing/env";
import type { Romanize } from "../timing/roman";
import type { AudioAnalysis } from "../audio/analysis-types";
import type { SavedAnalyses } from "../audio/saved-analyses";
import { keepSaving } from "./autosave";
import { clearMedia, resetEditorCells } from "./cells";
import { followCover } from "./follow-cover";
import { watchRomanization } from "./roman";

export const PROJECT_NOT_FOUND = "Project not found";
export const MEDIA_MISSING = "The media for this project is missing";

type Stems = NonNullable<Project["stems"]>;

/** Everything a visit reaches outside the editor cells; the page's is `editorPageEnv()`. */
export interface EditorPageEnv {
  store: Store;
  projects: Pick<ProjectStore, "getProject" | "getMedia" | "listTemplates" | "putProject">;
  systemFonts(): Promise<string[]>;
  decodeImage(blob: Blob): Promise<ImageBitmap | HTMLImageElement>;
  objectUrl: { create(blob: Blob): string; revoke(url: string): void };
  /** Unloads the stem mixer. */
  unloadStems(): void;
  loadStems(stems: Stems): Promise<void>;
  /** Keeps the loaded stems equal to the open project's through undo and redo; gives the stop. */
  followStems?(): () => void;
  analyse(song: Blob): Promise<AudioAnalysis>;
  /** Analyses kept from earlier visits; without it every visit analyses its song. */
  savedAnalyses?: SavedAnalyses;
  session: Pick<Storage, "getItem" | "removeItem">;
  autoAlign(): void;
  romanize: Romanize;
  notify: { error(title: string, description?: string): void };
  navigate(path: string): void;
}

export interface EditorVisit {
  /** Ends the visit: saves at once, drops late work, frees the song's URL. */
  leave(): void;
  /** Settles when the load has done what it will do (for tests). */
  readonly loaded: Promise<void>;
}

const isBlank = (text: string) => text.trim().length === 0;

/** A song's analysis, and whether it was made on this visit (and so is not saved yet). */
type Analysed = { analysis: AudioAnalysis; fresh: boolean };

/**
 * Opens project `id`. `onReady` is called once the project and its media are
 * in the cells (the panels may show); stems and the analysis follow.
 */
export function openEditorPage(id: string, env: EditorPageEnv, onReady: () => void = () => {}): EditorVisit {
  const { store } = env;
  let left = false;
  let url: string | null = null;
  const stops: (() => void)[] = [];
  const live = () => !left;

  const goHome = (title: string, description?: string) => {
    env.notify.error(title, description);
    env.navigate("/");
  };

  resetEditorCells(store);
  env.unloadStems();

  const load = async () => {
    let project: Project | null;
    try {
      project = await env.projects.getProject(id);
    } catch (err) {
      // A stored record the page cannot read is as good as none.
      if (live()) goHome(PROJECT_NOT_FOUND, messageOf(err, ""));
      return;
    }
    if (!live()) return;
    if (!project) return goHome(PROJECT_NOT_FOUND);

    const [song, cover, templates] = await Promise.all([
      env.projects.getMedia(project.mediaId),
      project.imageId ? env.projects.getMedia(project.imageId).catch(() => null) : Promise.resolve(null),
      env.projects.listTemplates().catch(() => []),
    ]).catch(() => [null, null, []] as const);
    if (!live()) return;
    if (!song) return goHome(MEDIA_MISSING);

    // The saved analysis is read, or else the song analysed, while the page gets ready.
    const analysed = analysisOf(project.mediaId, song);
    const [image, fonts] = await Promise.all([
      cover ? env.decodeImage(cover).catch(() => null) : Promise.resolve(null),
      env.systemFonts().catch(() => [] as string[]),
    ]);
    if (!live()) {
      if (image && "close" in image) image.close();
      return;
    }

    url = env.objectUrl.create(song);
    store.set(currentProject, project);
    store.set(coverImage, image);
    store.set(mediaBlob, song);
    store.set(mediaUrl, url);
    store.set(userTemplates, [...templates]);
    store.set(installedFonts, fonts);
    stops.push(keepSaving(env, project.id));
    stops.push(watchRomanization({ store, romanize: env.romanize, notify: env.notify }));
    stops.push(followCover({ store, getMedia: (mediaId) => env.projects.getMedia(mediaId), decodeImage: env.decodeImage }));
    if (env.followStems) stops.push(env.followStems());
    onReady();

    const stems = project.stems
      ? env.loadStems(project.stems).catch((err: unknown) => {
          if (live()) console.error(err);
        })
      : Promise.resolve();
    await Promise.all([stems, analyse(project, song, analysed)]);
  };

  const readSaved = async (mediaId: string, song: Blob): Promise<AudioAnalysis | null> => {
    try {
      return (await env.savedAnalyses?.read(mediaId, song)) ?? null;
    } catch (err) {
      console.error(err);
      return null;
    }
  };

  /** The saved analysis, or a fresh one (not yet saved), of the song. */
  const analysisOf = (mediaId: string, song: Blob): Promise<Analysed> => {
    const result = readSaved(mediaId, song).then(async (saved) => {
      if (saved) return { analysis: saved, fresh: false };
      if (!live()) throw new Error("The visit ended");
      return { analysis: await env.analyse(song), fresh: true };
    });
    // Its failure is reported once the page is ready.
    result.catch(() => {});
    return result;
  };

  const analyse = async (project: Project, song: Blob, analysed: Promise<Analysed>) => {
    let got: Analysed;
    try {
      got = await analysed;
      if (!live() || store.get(currentProject)?.id !== project.id) return;
      store.set(analysis, got.analysis);
    } catch (err) {
      if (live()) store.set(analysisError, messageOf(err, "The song could not be analysed"));
      return;
    }
    if (got.fresh) await env.savedAnalyses?.save(project.mediaId, song, got.analysis).catch((err: unknown) => console.error(err));
    // The page may have been left while the analysis was being saved.
    if (!live() || env.session.getItem(AUTO_ALIGN_KEY) !== project.id) return;
    env.session.removeItem(AUTO_ALIGN_KEY);
    const open = store.get(currentProject);
    if (open?.id === project.id && !isBlank(open.lyrics) && open.lines.length === 0) env.autoAlign();
  };

  const loaded = load();
  return {
    loaded,
    leave() {
      if (left) return;
      left = true;
      // The write of the last edit comes first, before the cells let go.
      for (const stop of stops.splice(0)) stop();
      if (url) env.objectUrl.revoke(url);
      clearMedia(store);
      resetEditorCells(store);
      env.unloadStems();
    },
  };
}
