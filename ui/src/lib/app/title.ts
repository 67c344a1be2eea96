// The window's title: the open project's name with a dirty mark on a project
// route, the product name everywhere else.
import { isDirty } from "../model/editor";
import type { Project } from "../model/schema";

export const PRODUCT = "Vornaki";

/** The title for `project` (null when none is open) on a project route or elsewhere. */
export function windowTitle(project: Project | null, onProjectRoute: boolean): string {
  if (!onProjectRoute || !project) return PRODUCT;
  return `${isDirty(project) ? "• " : ""}${project.name || "Untitled"} \u2014 ${PRODUCT}`;
}

/** True on "/project/<id>". */
export const isProjectPath = (pathname: string): boolean => /^\/project\/[^/]+$/.test(pathname);
