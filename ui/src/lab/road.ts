// The whole-road window tests' view into the running page: the editor's
// shared cells in the page's own store, the stored projects, lyric text
// helpers, and a frame of the open project drawn by the renderer itself (to
// compare an exported frame with).
import { getDefaultStore } from "jotai";
import * as editor from "../lib/model/editor";
import type { Project } from "../lib/model/schema";
import type { AudioAnalysis } from "../lib/audio/analysis-types";
import { emptyLevels, levelsAt } from "../lib/audio/levels";
import { KaraokeRenderer, introFont, lyricFont, romanLineFont } from "../lib/render";
import { ensureFonts } from "../lib/native";

export { editor };
export { projectStore } from "../lib/model/store";
export { compactText, lyricLines } from "../lib/timing/text";

/** The store the page's components read and write. */
export const pageStore = () => getDefaultStore();

const KHMER_SAMPLE = "ខ្ញុំស្រឡាញ់";

/**
 * The frame at `t` of `project` as the video export draws it (no cover
 * image, no video), at width × height; with `lyrics` false, its lines
 * are left out, so what remains is everything but the lyrics.
 */
export async function drawFrame(
  project: Project, analysis: AudioAnalysis, t: number, width: number, height: number, lyrics = true,
): Promise<OffscreenCanvas> {
  const style = project.style;
  for (const font of [lyricFont(style, 40), romanLineFont(style, 30), introFont(style, 40)]) await ensureFonts(font, KHMER_SAMPLE);
  const canvas = new OffscreenCanvas(width, height);
  const renderer = new KaraokeRenderer(canvas.getContext("2d", { alpha: false })!);
  renderer.set({
    width, height, style, lines: lyrics ? project.lines : [], title: project.title, artist: project.artist,
    duration: analysis.duration, analysis, image: null, mode: project.mode,
  });
  renderer.draw(t, levelsAt(analysis, t, emptyLevels()), null);
  return canvas;
}
export { landing, type KnownWord, type Landing } from "../lib/road/landing";

export interface AlignmentWatch {
  /** The stages of the whole-song alignment in the order seen, with ms since the watch began. */
  stages: { stage: string; at: number }[];
  /** The percentages the timing overlay showed, in the order seen. */
  percents: number[];
  /** The separation's progress reports (stage "separate"), in order. */
  progress: number[];
  /** When the analysis was first there (ms since the watch began), or null. */
  analysedAt: number | null;
  stop(): void;
}

/** The overlay's percentage as shown: "NN%" near the text "Timing lyrics". */
function shownPercent(): number | null {
  const found = document.evaluate(".//*[normalize-space(text())='Timing lyrics']", document.body, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null);
  let box = found.singleNodeValue as Element | null;
  for (let i = 0; box && i < 4 && !/\d+%/.test(box.textContent ?? ""); i++) box = box.parentElement;
  const m = box && /(\d+)%/.exec(box.textContent ?? "");
  return m ? Number(m[1]) : null;
}

/** Follows a whole-song alignment in the page: every stage it enters, every separation report, every percentage shown. */
export function watchAlignment(): AlignmentWatch {
  const store = getDefaultStore();
  const began = performance.now();
  const watch: AlignmentWatch = { stages: [], percents: [], progress: [], analysedAt: null, stop: () => undefined };
  const seeStage = () => {
    const progress = store.get(editor.alignProgress);
    if (progress && watch.stages.at(-1)?.stage !== progress.stage) watch.stages.push({ stage: progress.stage, at: performance.now() - began });
  };
  const seeAnalysis = () => {
    if (watch.analysedAt === null && store.get(editor.analysis)) watch.analysedAt = performance.now() - began;
  };
  const seeProgress = () => {
    const report = store.get(editor.separationProgress);
    if (report?.stage === "separate") watch.progress.push(report.progress);
  };
  const seePercent = () => {
    const percent = shownPercent();
    if (percent !== null && watch.percents.at(-1) !== percent) watch.percents.push(percent);
  };
  const unsubscribe = [
    store.sub(editor.alignProgress, seeStage), store.sub(editor.analysis, seeAnalysis), store.sub(editor.separationProgress, seeProgress),
  ];
  const observer = new MutationObserver(seePercent);
  observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  watch.stop = () => {
    observer.disconnect();
    unsubscribe.forEach((stop) => stop());
  };
  seeStage();
  seeAnalysis();
  return watch;
}
