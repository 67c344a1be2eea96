// The editor's clock, keys and timeline, for tests inside a window.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { createStore, Provider } from "jotai";
import { TooltipProvider } from "@/components/ui/tooltip";
import { TimelinePanel } from "@/components/timeline";
import { TransportBar } from "@/components/editor";
import { encodeWav, planarBuffer } from "../lib/audio";
import { PlaybackClock } from "../lib/clock";
import { bindEditorKeys, editorKeyHandlers } from "../lib/editor-keys";
import { followElement } from "../lib/playback";
import * as editor from "../lib/model/editor";
import { readProject, type Project } from "../lib/model/schema";

export * from "../lib/clock";
export * from "../lib/editor-keys";
export * as timeline from "../lib/timeline";
export { createAutosave } from "../lib/autosave";
export * as playback from "../lib/playback";
export { editor };
export { sampleProject } from "../lib/model/fixtures";
export { createStore };

const WAV_RATE = 8000;

/** An audio element playing `seconds` of silence, once its metadata is known. */
export async function silentAudio(seconds: number): Promise<HTMLAudioElement> {
  const audio = document.createElement("audio");
  audio.preload = "auto";
  audio.src = URL.createObjectURL(encodeWav(planarBuffer([new Float32Array(Math.round(seconds * WAV_RATE))], WAV_RATE)));
  document.body.append(audio);
  await new Promise<void>((resolve, reject) => {
    audio.addEventListener("loadedmetadata", () => resolve(), { once: true });
    audio.addEventListener("error", () => reject(new Error("the silent audio does not load")), { once: true });
  });
  return audio;
}

export interface MountedTimeline {
  store: ReturnType<typeof createStore>;
  clock: PlaybackClock;
  media: HTMLAudioElement;
  unmount(): void;
}

/**
 * Shows the timeline panel for `project` at the bottom of the page, with the
 * editor's keys on the window and a real (silent) audio element on the clock.
 */
export async function mountTimeline(project: unknown, options: { peaks?: Float32Array; pcm16k?: Float32Array; vocalsPcm?: Float32Array } = {}): Promise<MountedTimeline> {
  const p: Project = readProject(project);
  const media = await silentAudio(p.duration || 30);
  const store = createStore();
  store.set(editor.currentProject, p);
  store.set(editor.analysis, { duration: media.duration, peaks: options.peaks, pcm16k: options.pcm16k } as { duration: number });
  if (options.vocalsPcm) store.set(editor.vocalsPcm, options.vocalsPcm);
  const clock = new PlaybackClock();
  clock.attach(media);
  const host = document.createElement("div");
  host.dataset.testid = "timeline-host";
  Object.assign(host.style, { position: "fixed", left: "0", right: "0", bottom: "0", height: "232px", zIndex: "100" });
  document.body.append(host);
  const root = createRoot(host);
  const transport = createElement(TransportBar, { clock });
  root.render(createElement(Provider, { store }, createElement(TooltipProvider, null, createElement(TimelinePanel, { clock, transport }))));
  const unbind = bindEditorKeys(window, editorKeyHandlers(clock, store));
  const unfollow = followElement(clock, media, store);
  return {
    store,
    clock,
    media,
    unmount() {
      unbind();
      unfollow();
      root.unmount();
      host.remove();
      clock.detach(media);
      media.remove();
    },
  };
}
