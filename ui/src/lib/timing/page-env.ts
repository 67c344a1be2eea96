// The timing flows bound to the page: the editor's shared cells, the page's
// project store, the native bridge, the shared stem mixer, the analysis
// worker and the page's notifications.
import { getDefaultStore } from "jotai";
import { toast } from "sonner";
import { analyseAudio } from "../audio/analysis-client";
import { stemMixer } from "../audio/mixer";
import { projectStore } from "../model/store";
import { NativeBridge } from "../native";
import type { Notifier, TimingEnv } from "./env";

export const toastNotifier: Notifier = {
  success: (title, description) => void toast.success(title, { description }),
  warning: (title, description) => void toast.warning(title, { description }),
  error: (title, description) => void toast.error(title, { description }),
};

export function timingEnv(over: Partial<TimingEnv> = {}): TimingEnv {
  return {
    store: getDefaultStore(),
    projects: projectStore(),
    native: NativeBridge,
    mixer: stemMixer,
    analyse: analyseAudio,
    notify: toastNotifier,
    now: () => Date.now(),
    ...over,
  };
}
