// The export panel's state and the texts it shows: idle, running (progress
// and start time, in whole percents) or done (the file's object URL, saved path, size, name and
// seconds taken); the running line (percentage, speed, time left), the done
// line, the output summary and the size hints. Pure: no toolkit, no page.
import { formatTime } from "../clock/format";
import type { Aspect, AudioTrack } from "../model/enums";
import { frameSize, RESOLUTIONS, RESOLUTION_LABELS, type Resolution } from "./settings";

export type ExportPanelState =
  | { kind: "idle" }
  | { kind: "running"; progress: number; startedAt: number }
  | { kind: "done"; url: string; path: string | null; size: number; fileName: string; seconds: number };

export type ExportPanelEvent =
  | { type: "start"; at: number }
  | { type: "progress"; fraction: number }
  | { type: "finished"; url: string; path: string | null; size: number; fileName: string; seconds: number }
  | { type: "failed" }
  | { type: "reset" };

export const IDLE: ExportPanelState = { kind: "idle" };

/** The next state; events that do not fit the current state change nothing. */
export function exportPanelStep(state: ExportPanelState, event: ExportPanelEvent): ExportPanelState {
  switch (event.type) {
    case "start":
      return state.kind === "running" ? state : { kind: "running", progress: 0, startedAt: event.at };
    case "progress": {
      if (state.kind !== "running") return state;
      // The display shows whole percents: a report inside the same one keeps
      // the state (no render, no repaint while the frames are made).
      const progress = Math.min(1, Math.max(0, event.fraction));
      return Math.floor(progress * 100) === Math.floor(state.progress * 100) ? state : { ...state, progress };
    }
    case "finished": {
      if (state.kind !== "running") return state;
      const { type: _, ...done } = event;
      return { kind: "done", ...done };
    }
    case "failed":
      return state.kind === "running" ? IDLE : state;
    case "reset":
      return state.kind === "done" ? IDLE : state;
  }
}

/** The object URL to release on going from `before` to `after`, if any. */
export const releasedUrl = (before: ExportPanelState, after: ExportPanelState): string | null =>
  before.kind === "done" && (after.kind !== "done" || after.url !== before.url) ? before.url : null;

export interface RunningText {
  percent: string;
  /** Speed then time left: "1.5× · 0:12 left", or "1.5× · estimating". */
  detail: string;
}

/** The running display for a progress, the seconds elapsed and the song's length. */
export function runningText(progress: number, elapsed: number, songLength: number): RunningText {
  const speed = elapsed > 0 ? (progress * songLength) / elapsed : 0;
  const left = progress <= 0.02 ? "estimating" : `${formatTime((elapsed / progress) * (1 - progress), false)} left`;
  return { percent: `${Math.floor(progress * 100)}%`, detail: `${speed.toFixed(1)}× · ${left}` };
}

/** Megabytes with one decimal. */
export const megabytes = (bytes: number): string => `${(bytes / 1e6).toFixed(1)} MB`;

/** The done line: "12.3 MB · 42s". */
export const doneText = (size: number, seconds: number): string => `${megabytes(size)} · ${Math.round(seconds)}s`;

/** Width and height joined by "×". */
export const sizeText = (size: { width: number; height: number }): string => `${size.width}×${size.height}`;

/** The output summary: "1920×1080 · 30 fps · 3:20". */
export const outputText = (aspect: Aspect, resolution: number, fps: number, songLength: number): string =>
  `${sizeText(frameSize(aspect, resolution))} · ${fps} fps · ${formatTime(songLength, false)}`;

/** The "Size" choices: each resolution's label with its frame size as hint. */
export const sizeOptions = (aspect: Aspect): { value: Resolution; label: string; hint: string }[] =>
  RESOLUTIONS.map((r) => ({ value: r, label: RESOLUTION_LABELS[r], hint: sizeText(frameSize(aspect, r)) }));

export type ChannelChoice = "stereo" | "karaoke-lr";

/** Whether the export's sound is the stem mixdown rather than the song's own audio. */
export const usesStemMix = (audioTrack: AudioTrack, stemsReady: boolean): boolean => audioTrack === "instrumental" && stemsReady;

/** Whether the video's sound is the "Karaoke L/R" mix (its file name says so). */
export const isKaraokeLr = (audioTrack: AudioTrack, stemsReady: boolean, channels: ChannelChoice): boolean =>
  usesStemMix(audioTrack, stemsReady) && channels === "karaoke-lr";

/** "Export video" is enabled once the song is analysed and some codec is offered. */
export const canExportVideo = (analysisReady: boolean, offered: readonly string[] | null): boolean =>
  analysisReady && !!offered && offered.length > 0;
