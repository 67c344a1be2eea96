// What the template gallery does to the open project and the user's
// templates: the filter row, applying a template (one undo step), saving
// the current style as a template and deleting one.
import { currentProject, edit, userTemplates, type Store } from "@/lib/model/editor";
import type { ProjectStore } from "@/lib/model/store";
import type { Template } from "@/lib/model/schema";
import { BUILTIN_TEMPLATES, CATEGORY_LABELS, TEMPLATE_CATEGORIES, type BuiltinTemplate, type TemplateCategory } from "./index";

export type GalleryFilter = "all" | TemplateCategory;

/** The filter row: "All", then the categories in display order. */
export const GALLERY_FILTERS: readonly GalleryFilter[] = ["all", ...TEMPLATE_CATEGORIES];

export function filterLabel(filter: GalleryFilter): string {
  return filter === "all" ? "All" : CATEGORY_LABELS[filter];
}

/** The heading over the built-in grid. */
export function builtinHeading(filter: GalleryFilter): string {
  return filter === "all" ? "All themes" : CATEGORY_LABELS[filter];
}

/** The built-in templates a filter shows, in built-in order. */
export function builtinsFor(filter: GalleryFilter): readonly BuiltinTemplate[] {
  return filter === "all" ? BUILTIN_TEMPLATES : BUILTIN_TEMPLATES.filter((t) => t.category === filter);
}

/** Gives the project the template's look and id in one undo step. */
export function applyTemplate(template: Template, store: Store): void {
  // Built-in styles are shared and frozen: the project gets its own copy.
  edit((p) => ({ ...p, style: structuredClone(template.style), templateId: template.id }), null, store);
}

export type TemplateFiles = Pick<ProjectStore, "putTemplate" | "deleteTemplate" | "newId">;

/**
 * Stores the open project's style as a new template named `name` (trimmed),
 * adds it after the user's other templates and makes it the project's
 * template. Null when no project is open or the name is blank.
 */
export async function saveCurrentTemplate(name: string, store: Store, files: TemplateFiles, now = Date.now()): Promise<Template | null> {
  const project = store.get(currentProject);
  const trimmed = name.trim();
  if (!project || !trimmed) return null;
  const template: Template = { id: files.newId(), name: trimmed, style: project.style, builtin: false, createdAt: now };
  await files.putTemplate(template);
  store.set(userTemplates, [...store.get(userTemplates), template]);
  edit((p) => ({ ...p, templateId: template.id }), null, store);
  return template;
}

/** Deletes a user template; a project using it keeps its `templateId`. */
export async function deleteUserTemplate(id: string, store: Store, files: TemplateFiles): Promise<void> {
  await files.deleteTemplate(id);
  store.set(userTemplates, store.get(userTemplates).filter((t) => t.id !== id));
}

/** The notification after a save: the name in curly quotation marks. */
export const savedTemplateText = (name: string) => `Saved “${name}”`;
