// The window's title: the open project's name with a dirty mark on a project
// route, the product name everywhere else.
import { isDirty } from "../model/editor";
import type { Project } from "../model/schema";

export const PRODUCT = "Vornaki";

/**
 * The title for `project` (null when none is open) on a project route or
 * elsewhere; `unwritten`: storage refused its latest changes, which keeps
 * the unsaved mark whatever the file says.
 */
export function windowTitle(project: Project | null, onProjectRoute: boolean, unwritten = false): string {
  if (!onProjectRoute || !project) return PRODUCT;
  return `${unwritten || isDirty(project) ? "• " : ""}${project.name || "Untitled"} \u2014 ${PRODUCT}`;
}

/** True on "/project/<id>". */
export const isProjectPath = (pathname: string): boolean => /^\/project\/[^/]+$/.test(pathname);
