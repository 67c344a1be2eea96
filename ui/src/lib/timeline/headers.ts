// The texts of the timeline's track headers.
import type { Project } from "../model/schema";

export function lyricsMeta(project: Pick<Project, "lines">): string {
  const lines = project.lines.length;
  if (!lines) return "Not aligned";
  const words = project.lines.reduce((n, l) => n + l.words.length, 0);
  return `${lines} lines · ${words} words`;
}

export function vocalsMeta(project: Pick<Project, "vocals">): string {
  const { level, mutes } = project.vocals;
  const shown = level === 0 ? "Off" : `${Math.round(level * 100)}%`;
  return mutes.length ? `${shown} · ${mutes.length} muted` : shown;
}

export const vocalsToggleLabel = (project: Pick<Project, "vocals">): string =>
  project.vocals.level > 0 ? "Turn vocals off" : "Turn vocals on";
