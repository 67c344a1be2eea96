// The preview stage on its own, for tests inside a window: `mount` fills the
// editor's cells with a project and shows the stage in a box of a given size,
// driven by a clock over a stand-in song whose time the test sets.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { createStore, Provider } from "jotai";
import { TooltipProvider } from "@/components/ui/tooltip";
import { PreviewStage } from "@/components/preview";
import { BANDS, FRAME_RATE, type AudioAnalysis } from "../lib/audio/analysis-types";
import { PlaybackClock, type ClockElement } from "../lib/clock";
import * as editor from "../lib/model/editor";
import { readProject, type Project } from "../lib/model/schema";
import { builtinTemplate } from "../lib/templates";
import { SAMPLE_DURATION, sampleLines } from "../lib/render/sample";

export { editor };
export * as preview from "../lib/preview";
export { BUILTIN_TEMPLATES } from "../lib/templates";
export { lyricFont } from "../lib/render/fonts";
export { getDefaultStore } from "jotai";

/** A song stand-in for the clock: it plays in real time from where it was set. */
export class StandInSong extends EventTarget implements ClockElement {
  loop = false;
  readonly readyState = 4;
  private at = 0;
  private since: number | null = null;
  constructor(readonly duration: number) {
    super();
  }
  get currentTime(): number {
    return this.since === null ? this.at : Math.min(this.duration, this.at + (performance.now() - this.since) / 1000);
  }
  set currentTime(t: number) {
    this.at = t;
    if (this.since !== null) this.since = performance.now();
  }
  get paused(): boolean {
    return this.since === null;
  }
  play(): void {
    if (this.since !== null) return;
    this.since = performance.now();
    this.dispatchEvent(new Event("play"));
  }
  pause(): void {
    if (this.since === null) return;
    this.at = this.currentTime;
    this.since = null;
    this.dispatchEvent(new Event("pause"));
  }
}

/** A Khmer song project: the renderer's sample lines, with romanized words. */
export function sampleProject(over: Record<string, unknown> = {}): Project {
  const template = builtinTemplate("builtin:blue-story");
  return readProject({
    id: "preview-sample", name: "Preview", mode: "audio", mediaId: "m", mediaName: "song.wav", duration: SAMPLE_DURATION,
    title: "ព្រះចន្ទ", artist: "Vornaki", createdAt: 1, updatedAt: 1, lines: sampleLines(),
    templateId: template?.id ?? null, style: structuredClone(template?.style ?? {}),
    ...over,
  });
}

/** Levels that swell and beat, so visualizers move as with a real song. */
export function syntheticAnalysis(duration: number): AudioAnalysis {
  const frames = Math.ceil(duration * FRAME_RATE);
  const bars = new Float32Array(frames * BANDS);
  const bass = new Float32Array(frames);
  const kick = new Float32Array(frames);
  const shake = new Float32Array(frames);
  for (let k = 0; k < frames; k++) {
    const t = k / FRAME_RATE;
    const beat = Math.max(0, Math.cos(Math.PI * 2 * t)) ** 6;
    for (let b = 0; b < BANDS; b++) bars[k * BANDS + b] = Math.min(1, 0.15 + 0.6 * beat * (1 - b / BANDS) + 0.2 * Math.abs(Math.sin(t * 3 + b / 5)));
    bass[k] = 0.3 + 0.6 * beat;
    kick[k] = beat;
    shake[k] = 0.3 * beat;
  }
  const strikes = Float32Array.from({ length: Math.floor(duration / 8) }, (_, i) => 4 + i * 8);
  return { duration, frames, bars, bass, kick, shake, strikes, peaks: new Float32Array(0), pcm16k: new Float32Array(0) };
}

export interface MountOptions {
  /** CSS size of the box the stage fills (default 868 × 560). */
  width?: number;
  height?: number;
  /** A finished analysis (default), none yet, or a failed one. */
  analysis?: "ready" | "pending" | { error: string };
  /** Times every clock frame's work (all subscribers) in milliseconds. */
  timings?: number[];
}

export interface MountedPreview {
  store: ReturnType<typeof createStore>;
  clock: PlaybackClock;
  song: StandInSong;
  host: HTMLElement;
  canvas(): HTMLCanvasElement;
  /** Resolves after n display frames. */
  frames(n?: number): Promise<void>;
  unmount(): void;
}

/** Shows the stage in `element` (or a new box at the window's top left) for `project`. */
export function mount(element: HTMLElement | null, project: unknown = sampleProject(), options: MountOptions = {}): MountedPreview {
  const p = readProject(project);
  const store = createStore();
  store.set(editor.currentProject, p);
  const state = options.analysis ?? "ready";
  if (state === "ready") store.set(editor.analysis, syntheticAnalysis(p.duration || SAMPLE_DURATION));
  else if (state !== "pending") store.set(editor.analysisError, state.error);
  const timings = options.timings;
  const clock = new PlaybackClock((callback) =>
    requestAnimationFrame(() => {
      const start = performance.now();
      callback();
      timings?.push(performance.now() - start);
    }),
  );
  const song = new StandInSong(p.duration || SAMPLE_DURATION);
  clock.attach(song);
  const host = element ?? document.body.appendChild(document.createElement("div"));
  if (!element) Object.assign(host.style, { position: "fixed", left: "0", top: "0", zIndex: "100", background: "#121212" });
  Object.assign(host.style, { width: `${options.width ?? 868}px`, height: `${options.height ?? 560}px` });
  host.dataset.testid = "preview-host";
  const root = createRoot(host);
  root.render(createElement(Provider, { store }, createElement(TooltipProvider, null, createElement(PreviewStage, { clock }))));
  return {
    store,
    clock,
    song,
    host,
    canvas: () => host.querySelector("canvas") as HTMLCanvasElement,
    frames: (n = 2) =>
      new Promise<void>((resolve) => {
        const step = (k: number) => (k ? requestAnimationFrame(() => step(k - 1)) : resolve());
        step(n);
      }),
    unmount() {
      root.unmount();
      clock.detach(song);
      if (!element) host.remove();
    },
  };
}
