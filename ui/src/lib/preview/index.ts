// The preview stage's pure parts: geometry, the line at the playhead, the
// thumbnail's timing and size, the label line and the timing overlay.
export * from "./stage";
export { activeLineAt, ACTIVE_LEAD } from "./active-line";
export * from "./thumbnail";
export { resolutionLabel, templateLabel } from "./labels";
export * from "./overlay";
export { previewFonts, FONT_PROBE_PX } from "./fonts";
export { videoFrameSource } from "./video-source";
