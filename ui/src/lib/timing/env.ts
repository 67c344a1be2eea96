// What the timing flows work with: the editor's cells, the project store,
// the native commands, the stem mixer, the analysis worker and the user's
// notifications. The page passes `timingEnv()`; tests pass their own.
import type { AudioAnalysis } from "../audio/analysis-types";
import type { Store } from "../model/editor";
import type { ProjectStore } from "../model/store";
import type { SeparatedStems, SeparateProgress } from "../native/bridge";
import type { Align } from "./align";
import type { Romanize } from "./roman";

export interface Notifier {
  success(title: string, description?: string): void;
  warning(title: string, description?: string): void;
  error(title: string, description?: string): void;
}

/** The part of the stem mixer the timing flows drive. */
export interface StemPlayer {
  load(instrumental: Blob, vocals: Blob): Promise<void>;
  unload(): void;
}

export interface TimingEnv {
  store: Store;
  projects: Pick<ProjectStore, "getProject" | "putProject" | "getMedia" | "putMedia" | "deleteMedia" | "newId">;
  native: {
    isDesktop: boolean;
    alignLyrics: Align;
    romanizeWords: Romanize;
    separateVocals(file: Blob, onProgress?: (p: SeparateProgress) => void): Promise<SeparatedStems>;
  };
  mixer: StemPlayer;
  analyse(file: Blob): Promise<Pick<AudioAnalysis, "pcm16k">>;
  notify: Notifier;
  now(): number;
}

/** The failure's message, or the fallback when it has none. */
export function messageOf(err: unknown, fallback: string): string {
  const message = err instanceof Error ? err.message : typeof err === "string" ? err : "";
  return message || fallback;
}
