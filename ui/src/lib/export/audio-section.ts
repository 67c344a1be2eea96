// The "Audio file" section under the video export: its source choices, its
// button's text and when the button is enabled. Pure.
import type { AudioExportSource } from "../audio/export-audio";

export const AUDIO_SOURCE_LABELS: Record<AudioExportSource, string> = { mix: "Mix", vocals: "Vocals", background: "Background" };

/** "Mix", and with stems "Vocals" and "Background". */
export const audioSources = (hasStems: boolean): AudioExportSource[] => (hasStems ? ["mix", "vocals", "background"] : ["mix"]);

/** Without stems the source is always the mix. */
export const effectiveAudioSource = (chosen: AudioExportSource, hasStems: boolean): AudioExportSource =>
  hasStems ? chosen : "mix";

/** "Export audio", or "Exporting… 40%" while an export runs. */
export const audioButtonText = (progress: number | null): string =>
  progress === null ? "Export audio" : `Exporting… ${Math.round(progress * 100)}%`;

export interface AudioButtonInput {
  analysisReady: boolean;
  progress: number | null;
  source: AudioExportSource;
  stemsReady: boolean;
}

export const audioButtonEnabled = ({ analysisReady, progress, source, stemsReady }: AudioButtonInput): boolean =>
  analysisReady && progress === null && (source === "mix" || stemsReady);
