// A new project from a probed song or video and its lyrics: the file goes to
// the media store, the record to the project store. A record that cannot be
// written takes its stored file with it. The song's analysis starts at once,
// in the background, so the editor's first opening finds it done or under way.
import { AUTO_ALIGN_KEY, type ProjectStore } from "../model/store";
import { defaultStyle, projectSchema, type Project, type Style } from "../model/schema";
import { builtinTemplate } from "../templates";
import type { ProbedMedia } from "./probe";

/** The template a new project starts from, by kind. */
export const STARTING_TEMPLATE = { audio: "builtin:blue-story", video: "builtin:karaoke-box" } as const;

/** The file name without its last extension: "a.b.mp3" → "a.b". */
export function projectName(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return dot < 0 ? fileName : fileName.slice(0, dot);
}

export { lyricLineCount } from "./lines";

export interface CreateEnv {
  store: Pick<ProjectStore, "putMedia" | "putProject" | "deleteMedia" | "newId">;
  /** The style of a built-in template. */
  templateStyle(id: string): Style;
  now(): number;
  /** Starts analysing the song stored as `mediaId` in the background; `drop` when it is not stored after all. */
  analyseInBackground?(mediaId: string, song: Blob): { drop(): void };
}

export { analyseInBackground } from "../editor-page/analyses";

/** A fresh copy of a built-in template's style (every default when there is no such template). */
export const builtinTemplateStyle = (id: string): Style => structuredClone(builtinTemplate(id)?.style ?? defaultStyle());

export async function createProject(probed: ProbedMedia, lyrics: string, env: CreateEnv): Promise<Project> {
  const { store } = env;
  const mediaId = store.newId();
  const analysis = env.analyseInBackground?.(mediaId, probed.file);
  try {
    await store.putMedia(mediaId, probed.file);
  } catch (err) {
    analysis?.drop();
    throw err;
  }
  try {
    const templateId = STARTING_TEMPLATE[probed.mode];
    const now = env.now();
    const project = projectSchema.parse({
      id: store.newId(),
      name: projectName(probed.file.name),
      mode: probed.mode,
      mediaId,
      mediaName: probed.file.name,
      duration: probed.duration,
      lyrics,
      style: env.templateStyle(templateId),
      templateId,
      createdAt: now,
      updatedAt: now,
    });
    await store.putProject(project);
    return project;
  } catch (err) {
    analysis?.drop();
    await store.deleteMedia(mediaId).catch(() => undefined);
    throw err;
  }
}

/** Marks a project whose lyrics have a line for aligning once its song is analysed. */
export function markAutoAlign(project: Project, hasLyrics: boolean, session: Pick<Storage, "setItem">): void {
  if (hasLyrics) session.setItem(AUTO_ALIGN_KEY, project.id);
}
