// Deleting a stored project from the home screen: its record and every blob
// it names, then the saved analysis of its song (kept under the song's media
// id; no other project shares it, since each project stores its song under
// an id of its own). A failure to drop the analysis is only logged: the
// project is gone, and the next saved analysis prunes what no project has.
import { savedAnalyses, type StoredAnalyses } from "../audio/saved-analyses";
import type { Project } from "../model/schema";
import { projectStore, type ProjectStore } from "../model/store";

export interface DeleteEnv {
  projects: Pick<ProjectStore, "deleteProject">;
  analyses: Pick<StoredAnalyses, "remove">;
}

export const pageDeleteEnv = (): DeleteEnv => ({ projects: projectStore(), analyses: savedAnalyses() });

export async function deleteStoredProject(project: Project, env: DeleteEnv = pageDeleteEnv()): Promise<void> {
  await env.projects.deleteProject(project);
  await env.analyses.remove(project.mediaId).catch((err: unknown) => console.error(err));
}
