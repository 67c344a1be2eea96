// Songs analysed in the background, by media id: a new project's song is
// analysed while it is stored and the editor opens, and saved with the
// saved analyses; the editor's first opening takes that analysis (as a saved
// one) instead of starting another. An analysis that fails is not kept: the
// editor then analyses the song itself and shows that failure.
import type { AudioAnalysis } from "./analysis-types";
import type { SavedAnalyses } from "./saved-analyses";

export interface BackgroundAnalyses {
  /**
   * Analyses `song` (stored as `mediaId`) and saves its analysis; `drop`
   * forgets it, unsaved (the song was not stored after all).
   */
  start(mediaId: string, song: Blob): { drop(): void };
  /** `saved` that reads an analysis under way as a saved one, once it is done. */
  over(saved: SavedAnalyses): SavedAnalyses;
}

export function createBackgroundAnalyses(
  analyse: (song: Blob) => Promise<AudioAnalysis>, saved: () => SavedAnalyses,
): BackgroundAnalyses {
  const jobs = new Map<string, { result: Promise<AudioAnalysis | null> }>();
  const running = (mediaId: string) => jobs.get(mediaId)?.result ?? null;
  return {
    start(mediaId, song) {
      let dropped = false;
      const job = { result: analyse(song).then((analysis) => (dropped ? null : analysis), () => null) };
      jobs.set(mediaId, job);
      void job.result
        .then(async (analysis) => {
          if (analysis && !dropped) await saved().save(mediaId, song, analysis);
        })
        .catch((err: unknown) => console.error(err))
        .finally(() => {
          if (jobs.get(mediaId) === job) jobs.delete(mediaId);
        });
      return {
        drop() {
          dropped = true;
          if (jobs.get(mediaId) === job) jobs.delete(mediaId);
        },
      };
    },
    over: (base) => ({
      read: async (mediaId, song) => (await running(mediaId)) ?? base.read(mediaId, song),
      save: (mediaId, song, analysis, inUse) => base.save(mediaId, song, analysis, inUse),
    }),
  };
}
