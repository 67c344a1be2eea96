// The timeline panel's parts: lanes, track headers, zoom bar and loudness meter.
export { Timeline } from "./Timeline";
export { TrackHeaders } from "./TrackHeaders";
export { ZoomBar } from "./ZoomBar";
export { LoudnessMeter } from "./LoudnessMeter";
export { TimelinePanel } from "./TimelinePanel";
