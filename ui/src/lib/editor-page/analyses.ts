// The page's song analyses: those saved in page storage (kept only for songs
// a stored project still has) and those under way in the background for a
// project just created, which the editor reads as saved ones.
import { analyseAudio } from "../audio/analysis-client";
import { createBackgroundAnalyses, type BackgroundAnalyses } from "../audio/background-analyses";
import { savedAnalyses, type SavedAnalyses } from "../audio/saved-analyses";
import { projectStore } from "../model/store";

/** Saved analyses that, on every save, drop those of songs no stored project has any more. */
export function keptForStoredProjects(saved: SavedAnalyses): SavedAnalyses {
  return {
    read: (mediaId, song) => saved.read(mediaId, song),
    save: async (mediaId, song, analysis) =>
      saved.save(mediaId, song, analysis, (await projectStore().listProjects()).map((p) => p.mediaId)),
  };
}

let background: BackgroundAnalyses | null = null;
const backgroundAnalyses = () => (background ??= createBackgroundAnalyses(analyseAudio, () => keptForStoredProjects(savedAnalyses())));

/** Starts analysing a new project's song, stored as `mediaId`, in the background. */
export const analyseInBackground = (mediaId: string, song: Blob) => backgroundAnalyses().start(mediaId, song);

/** The analyses the editor reads and saves: saved ones, and those under way. */
export const pageSavedAnalyses = (): SavedAnalyses => backgroundAnalyses().over(keptForStoredProjects(savedAnalyses()));
