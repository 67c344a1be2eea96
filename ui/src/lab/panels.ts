// The lyrics and media panels shown on their own, for tests inside a window:
// `mount(element, project)` fills a private editor store and renders both
// panels side by side, with the editor's keys on the window and a silent
// audio element on the clock.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { createStore, Provider } from "jotai";
import { LyricsPanel } from "@/components/lyrics";
import { TimingEnvOverrides } from "@/components/lyrics/timing-env";
import { MediaPanel } from "@/components/media";
import { TooltipProvider } from "@/components/ui/tooltip";
import { PlaybackClock } from "../lib/clock";
import { bindEditorKeys, editorKeyHandlers } from "../lib/editor-keys";
import * as editor from "../lib/model/editor";
import { readProject } from "../lib/model/schema";
import { NativeBridge } from "../lib/native";
import { followElement } from "../lib/playback";
import type { TimingEnv } from "../lib/timing/env";
import { silentAudio } from "./editor";

export { editor, createStore, NativeBridge };
export { analyseAudio } from "../lib/audio";
export { fillRoman, romanLine, hasKhmer, lyricLines } from "../lib/timing";
export { sampleProject } from "../lib/model/fixtures";
export { projectStore } from "../lib/model/store";

export interface PanelsOptions {
  /** The song's analysis (its duration and 16 kHz samples); none: still analysing. */
  analysis?: { duration: number; pcm16k?: Float32Array } | null;
  /** The song file, for the separation. */
  media?: Blob | null;
  /** False: run as in a plain browser. */
  desktop?: boolean;
  /** Replaces parts of the page's timing environment (the mixer, the analysis, the notifications). */
  env?: Partial<TimingEnv>;
}

export interface MountedPanels {
  store: ReturnType<typeof createStore>;
  clock: PlaybackClock;
  media: HTMLAudioElement;
  unmount(): void;
}

export async function mount(element: HTMLElement, project: unknown, options: PanelsOptions = {}): Promise<MountedPanels> {
  const p = readProject(project);
  const media = await silentAudio(options.analysis?.duration || p.duration || 30);
  const store = createStore();
  store.set(editor.currentProject, p);
  store.set(editor.analysis, options.analysis === undefined ? { duration: media.duration } : options.analysis);
  store.set(editor.mediaBlob, options.media ?? null);
  const clock = new PlaybackClock();
  clock.attach(media);
  const over: Partial<TimingEnv> = { ...options.env };
  if (options.desktop !== undefined) over.native = { ...NativeBridge, isDesktop: options.desktop };
  const root = createRoot(element);
  const column = (child: ReturnType<typeof createElement>, testid: string) =>
    createElement("div", { "data-testid": testid, className: "flex min-h-0 w-80 flex-col border-r border-border bg-sidebar" }, child);
  root.render(
    createElement(Provider, { store },
      createElement(TimingEnvOverrides, { value: over },
        createElement(TooltipProvider, null,
          createElement("div", { className: "flex h-full text-foreground" },
            column(createElement(LyricsPanel, { clock }), "lyrics-column"),
            column(createElement(MediaPanel), "media-column"))))),
  );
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
      clock.detach(media);
      media.remove();
    },
  };
}
