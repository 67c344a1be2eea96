// The five template categories, in display order, with the gallery's labels.
export const TEMPLATE_CATEGORIES = ["visualizer", "minimal", "cinematic", "social", "video"] as const;
export type TemplateCategory = (typeof TEMPLATE_CATEGORIES)[number];

export const CATEGORY_LABELS: Record<TemplateCategory, string> = {
  visualizer: "Visualizer",
  minimal: "Minimal",
  cinematic: "Cinematic",
  social: "Social",
  video: "Video",
};
