// The playback clock and the way the editor writes times.
export { PlaybackClock, playbackClock, type ClockElement, type ClockSubscriber, type FrameScheduler } from "./clock";
export { formatTime } from "./format";
