// The editor page's environment in the running app: the default editor
// store, page storage, the native bridge, the shared stem mixer, the
// analysis worker with the saved analyses, and the page's notifications.
// Every write of the open project lets the media keeper delete what its
// undo history let go of and the record no longer names.
import { analyseAudio } from "../audio/analysis-client";
import { stemMixer } from "../audio/mixer";
import { projectStore } from "../model/store";
import { NativeBridge } from "../native";
import { autoAlign } from "../timing/auto";
import { timingEnv, toastNotifier } from "../timing/page-env";
import { followStems, loadStems } from "../timing/stems";
import { keptProjects, pageMediaKeeper } from "./keeper";
import { pageSavedAnalyses } from "./analyses";
import type { EditorPageEnv } from "./load";

export function editorPageEnv(navigate: (path: string) => void, over: Partial<EditorPageEnv> = {}): EditorPageEnv {
  const timing = timingEnv();
  return {
    store: timing.store,
    projects: keptProjects(projectStore(), pageMediaKeeper()),
    systemFonts: () => NativeBridge.cachedSystemFonts(),
    decodeImage: (blob) => createImageBitmap(blob),
    objectUrl: { create: (blob) => URL.createObjectURL(blob), revoke: (url) => URL.revokeObjectURL(url) },
    unloadStems: () => stemMixer.unload(),
    loadStems: (stems) => loadStems(timing, stems),
    followStems: () => followStems(timing),
    analyse: analyseAudio,
    savedAnalyses: pageSavedAnalyses(),
    session: sessionStorage,
    autoAlign: () => void autoAlign(timing),
    romanize: (words) => NativeBridge.romanizeWords(words),
    notify: toastNotifier,
    navigate,
    ...over,
  };
}
