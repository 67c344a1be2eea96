// The fixed scene every template thumbnail shows: four short Khmer lines
// with their word times, and still audio levels that give visualizers a shape.
import type { FrameLevels } from "@/lib/audio/analysis-types";
import type { LyricLine, Style } from "@/lib/model/schema";
import type { Scene } from "@/lib/render";

type Words = [text: string, start: number, end: number][];

const line = (id: string, words: Words): LyricLine => ({
  id,
  words: words.map(([text, start, end]) => ({ text, start, end })),
});

export const SAMPLE_LINES: readonly LyricLine[] = [
  line("a", [["យប់", 0.05, 0.25], ["នេះ", 0.25, 0.45]]),
  line("b", [["ផ្កាយ", 0.5, 1], ["ភ្លឺ", 1, 1.35], ["ពេញ", 1.35, 1.7], ["មេឃ", 1.7, 2.2], ["ខៀវ", 2.2, 2.8]]),
  line("c", [["បេះដូង", 3, 3.5], ["នៅ", 3.5, 3.7], ["តែ", 3.7, 3.9], ["នឹក", 3.9, 4.3], ["អូន", 4.3, 5]]),
  line("d", [["រហូត", 5.2, 5.7], ["ដល់", 5.7, 6], ["ថ្ងៃ", 6, 6.3], ["រះ", 6.3, 6.8]]),
];

/** The song time every thumbnail shows: mid-line b, while "ពេញ" is sung. */
export const SAMPLE_TIME = 1.55;

/** Bar i = max(0, 0.9 − i/64) × (0.55 + 0.45 sin²(0.7 i)); bass 0.45, kick 0.2, no shake. */
export function sampleLevels(): FrameLevels {
  const bars = new Float32Array(64);
  for (let i = 0; i < 64; i++) bars[i] = Math.max(0, 0.9 - i / 64) * (0.55 + 0.45 * Math.sin(0.7 * i) ** 2);
  return { bars, bass: 0.45, kick: 0.2, shake: 0 };
}

/** The sample song drawn with `style` at `width` × `height`. */
export function sampleScene(style: Style, video: boolean, width: number, height: number): Scene {
  return {
    width,
    height,
    style,
    lines: SAMPLE_LINES as LyricLine[],
    title: "Song Title",
    artist: "Artist",
    duration: 100,
    analysis: null,
    image: null,
    mode: video ? "video" : "audio",
  };
}
