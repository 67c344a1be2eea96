// Which media blobs refer to what: the ids a project record points at, the
// ids the open project and its undo and redo steps hold, and the ids of a
// stored record read without its schema (so that a record the page cannot
// read still keeps its media).
import type { EditHistory } from "./history";
import type { Project } from "./schema";

type MediaFields = Pick<Project, "mediaId" | "imageId" | "stems">;

/** The media ids a project's blobs are stored under: song, cover, stems. */
export function projectMedia(project: MediaFields): string[] {
  const ids = [project.mediaId];
  if (project.imageId) ids.push(project.imageId);
  if (project.stems) ids.push(project.stems.instrumental, project.stems.vocals);
  return ids;
}

/** Every media id the open project or one of its undo or redo steps refers to. */
export function heldMedia(current: MediaFields | null, steps: Pick<EditHistory, "past" | "future">): Set<string> {
  const held = new Set<string>();
  for (const project of [current, ...steps.past, ...steps.future]) {
    if (project) for (const id of projectMedia(project)) held.add(id);
  }
  return held;
}

const text = (value: unknown): string[] => (typeof value === "string" ? [value] : []);

/** The media ids a stored value names, whatever else it holds. */
export function recordMedia(value: unknown): string[] {
  if (!value || typeof value !== "object") return [];
  const r = value as Record<string, unknown>;
  const stems = r.stems && typeof r.stems === "object" ? (r.stems as Record<string, unknown>) : {};
  return [...text(r.mediaId), ...text(r.imageId), ...text(stems.instrumental), ...text(stems.vocals)];
}
