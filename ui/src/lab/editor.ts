// The editor's clock, keys and timeline, for tests inside a window.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { createStore, getDefaultStore, Provider } from "jotai";
import { TooltipProvider } from "@/components/ui/tooltip";
import { TimelinePanel } from "@/components/timeline";
import { TransportBar } from "@/components/editor";
import { encodeWav, planarBuffer } from "../lib/audio";
import { PlaybackClock } from "../lib/clock";
import { bindEditorKeys, editorKeyHandlers } from "../lib/editor-keys";
import { followElement } from "../lib/playback";
import * as editor from "../lib/model/editor";
import { readProject, type Project } from "../lib/model/schema";
import { sampleProject } from "../lib/model/fixtures";
import { AUTO_ALIGN_KEY, projectStore } from "../lib/model/store";

export * from "../lib/clock";
export * from "../lib/editor-keys";
export * as timeline from "../lib/timeline";
export { createAutosave } from "../lib/autosave";
export * as playback from "../lib/playback";
export { editor };
export { sampleProject };
const WAV_RATE = 8000;

export { createStore, getDefaultStore };
export * as page from "../lib/editor-page";
export { stemMixer } from "../lib/audio/mixer";
export { projectStore, AUTO_ALIGN_KEY };

/** A tone of `seconds` as a WAV blob (mono, 8 kHz unless told). */
export function toneWav(seconds: number, rate = WAV_RATE, hz = 220): Blob {
  const samples = new Float32Array(Math.round(seconds * rate)).map((_, i) => 0.2 * Math.sin((2 * Math.PI * hz * i) / rate));
  return encodeWav(planarBuffer([samples], rate));
}

/**
 * Stores a project (read through the schema from `over`) with a song of
 * `seconds` (none when 0) and, when asked, stems; gives its id.
 */
export async function storeProject(over: Record<string, unknown>, seconds: number, options: { stems?: boolean } = {}): Promise<string> {
  const store = projectStore();
  const id = store.newId();
  const mediaId = store.newId();
  let stems = null;
  if (options.stems) {
    stems = { instrumental: store.newId(), vocals: store.newId() };
    await store.putMedia(stems.instrumental, toneWav(seconds, 22050, 330));
    await store.putMedia(stems.vocals, toneWav(seconds, 22050, 550));
  }
  if (seconds > 0) await store.putMedia(mediaId, toneWav(seconds));
  const now = Date.now();
  await store.putProject(sampleProject({ id, mediaId, stems, createdAt: now, updatedAt: now, duration: seconds, ...over }));
  return id;
}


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
