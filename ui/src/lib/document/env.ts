// What the document operations work with: the editor's cells, the project
// store, the native file commands and dialogs, the stem decoder and AAC
// encoder, the clock, and the question asked before newer changes are
// replaced. The page passes `documentEnv()`; tests pass their own.
import { getDefaultStore } from "jotai";
import { decodeAudioFile } from "../audio/decode-file";
import { encodeM4a } from "../audio/m4a";
import type { SampleBuffer } from "../audio/samples";
import { askReplace } from "../app/replace-prompt";
import type { Store } from "../model/editor";
import type { Project } from "../model/schema";
import { projectStore, type ProjectStore } from "../model/store";
import { NativeBridge } from "../native";
import type { DialogFilter } from "../native/bridge";

export interface DocumentEnv {
  store: Store;
  projects: Pick<ProjectStore, "getProject" | "putProject" | "getMedia" | "putMedia" | "replaceMedia" | "deleteMedia" | "newId">;
  native: {
    readProject(path: string): Promise<ArrayBuffer>;
    writeProject(path: string, bytes: Uint8Array): Promise<void>;
    saveDialog(opts: { default_path?: string; filters?: DialogFilter[] }): Promise<string | null>;
    openDialog(opts: { multiple?: boolean; directory?: boolean; filters?: DialogFilter[] }): Promise<string | string[] | null>;
  };
  decodeAudioFile(blob: Blob): Promise<SampleBuffer>;
  encodeM4a(buffer: SampleBuffer): Promise<Blob>;
  now(): number;
  /**
   * Asked before an opened document replaces `local`, this browser's copy of
   * the project, when that copy has newer changes: true replaces it, false
   * keeps it. Without it the document replaces it.
   */
  confirmReplace?(local: Project): Promise<boolean>;
}

export function documentEnv(): DocumentEnv {
  return {
    store: getDefaultStore(),
    projects: projectStore(),
    native: NativeBridge,
    decodeAudioFile,
    encodeM4a: (buffer) => encodeM4a(buffer),
    now: () => Date.now(),
    confirmReplace: () => askReplace(getDefaultStore()),
  };
}
