// The built-in templates: 28 complete styles in five categories, and the
// templates new projects start from ("builtin:blue-story" for audio projects,
// "builtin:karaoke-box" for video projects).
import { readStyle, type Template } from "@/lib/model/schema";
import type { Mode } from "@/lib/model/enums";
import { TEMPLATE_TABLE } from "./builtin";
import type { TemplateCategory } from "./categories";

export { TEMPLATE_CATEGORIES, CATEGORY_LABELS, type TemplateCategory } from "./categories";

/** A template shipped with the page; `category` and `blurb` are never stored. */
export interface BuiltinTemplate extends Template {
  category: TemplateCategory;
  blurb: string;
}

const BUILTIN_PREFIX = "builtin:";

/** Every built-in template, in gallery order, each style complete. */
export const BUILTIN_TEMPLATES: readonly BuiltinTemplate[] = TEMPLATE_TABLE.map((entry) =>
  deepFreeze({
    id: BUILTIN_PREFIX + entry.slug,
    name: entry.name,
    category: entry.category,
    blurb: entry.blurb,
    builtin: true,
    createdAt: 0,
    style: readStyle(entry.style),
  }),
);

export const AUDIO_DEFAULT_TEMPLATE_ID = "builtin:blue-story";
export const VIDEO_DEFAULT_TEMPLATE_ID = "builtin:karaoke-box";

export function builtinTemplate(id: string): BuiltinTemplate | null {
  return BUILTIN_TEMPLATES.find((t) => t.id === id) ?? null;
}

/** The template a new project of this mode starts from. */
export function defaultTemplate(mode: Mode): BuiltinTemplate {
  const id = mode === "video" ? VIDEO_DEFAULT_TEMPLATE_ID : AUDIO_DEFAULT_TEMPLATE_ID;
  const found = builtinTemplate(id);
  if (!found) throw new Error(`missing built-in template ${id}`);
  return found;
}

export function isBuiltinId(id: string): boolean {
  return id.startsWith(BUILTIN_PREFIX);
}

// Shared by every caller: applying a template copies its style.
function deepFreeze<T>(value: T): T {
  if (value && typeof value === "object") {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}
