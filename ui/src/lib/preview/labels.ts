// The line above the preview: the output resolution of the aspect and the
// name of the template the style comes from.
import type { Aspect } from "@/lib/model/enums";
import { frameSize } from "@/lib/export/settings";
import { builtinTemplate } from "@/lib/templates";

/** "1920×1080", "1080×1080" or "1080×1920": the video at 1080p. */
export function resolutionLabel(aspect: Aspect): string {
  const { width, height } = frameSize(aspect, 1080);
  return `${width}×${height}`;
}

/** A built-in template's name, "Custom template" for a user's own, "Custom" once the style is edited. */
export function templateLabel(templateId: string | null): string {
  if (templateId === null) return "Custom";
  return builtinTemplate(templateId)?.name ?? "Custom template";
}
