// The timeline's logic apart from its drawing: zoom, ruler ticks, following
// the playhead, line/word drags, the muted-range lane, the meter, waveforms
// and which lyric lines and words are mounted.
export * from "./zoom";
export * from "./ticks";
export * from "./follow";
export * from "./drag";
export * from "./drag-session";
export * from "./mute-lane";
export * from "./headers";
export * from "./meter";
export * from "./waveform";
export * from "./lanes";
export * from "./draw";
export * from "./draw-meter";
export * from "./shown";
