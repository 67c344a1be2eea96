// The page's media keeper over its editor store and project store, and a
// project store whose writes of a project let the keeper collect after them.
import { getDefaultStore } from "jotai";
import { keepMedia, type MediaKeeper } from "../model/media-keeper";
import { projectStore, type ProjectStore } from "../model/store";

let keeper: MediaKeeper | null = null;
/** The one keeper of the page's open project, watching from its first use on. */
export const pageMediaKeeper = (): MediaKeeper => (keeper ??= keepMedia(getDefaultStore(), projectStore()));

/** `projects` whose `putProject` has the keeper collect once the record is written. */
export function keptProjects<T extends Pick<ProjectStore, "putProject">>(projects: T, media: Pick<MediaKeeper, "collect">): T {
  return {
    ...projects,
    putProject: async (project) => {
      await projects.putProject(project);
      void media.collect();
    },
  };
}
