// The audio export bound to the page: the shared mixer, the project store,
// the native bridge and the real coders.
import { isDesktop, saveDownload } from "../native";
import { projectStore } from "../model/store";
import { decodeAudioFile } from "./decode-file";
import { browserDownload, type AudioExportEnv } from "./export-audio";
import { encodeM4a } from "./m4a";
import { stemMixer } from "./mixer";
import { encodeWav } from "./wav";

export function pageAudioExportEnv(pause?: () => void): AudioExportEnv {
  return {
    mixer: stemMixer,
    getMedia: (id) => projectStore().getMedia(id),
    desktop: isDesktop,
    saveDownload,
    browserDownload,
    decodeAudioFile,
    encodeWav,
    encodeM4a,
    pause,
  };
}
