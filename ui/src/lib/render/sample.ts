// A built-in Khmer song scene: a few timed lines with romanized words, for
// the renderer's own page, its tests and its benchmarks.
import type { LyricLine, Style } from "@/lib/model/schema";
import { defaultStyle } from "@/lib/model/schema";
import type { Scene } from "./frame";

// [Khmer word, romanized word]; lines are sung one after another.
const SONG: [string, string][][] = [
  [["ព្រះចន្ទ", "preah chan"], ["ភ្លឺ", "phleu"], ["ស្វាង", "svang"], ["លើ", "leu"], ["មេឃ", "mekh"]],
  [["ខ្ញុំ", "khnhom"], ["ស្រឡាញ់", "srolanh"], ["អ្នក", "neak"], ["ជានិច្ច", "chea nich"], ["។", ""]],
  [["ស្ទឹង", "steung"], ["ហូរ", "hou"], ["ទៅ", "tov"], ["សមុទ្រ", "samot"], ["ឆ្ងាយ", "chhngay"]],
  [["បេះដូង", "besdaung"], ["ច្រៀង", "chrieng"], ["ជាមួយ", "chea muoy"], ["ស្ត្រី", "strei"], ["ស្អាត", "saat"]],
  [["យប់", "yob"], ["នេះ", "nih"], ["ផ្កាយ", "phkay"], ["រះ", "reah"], ["ពេញ", "penh"], ["ផ្ទៃមេឃ", "phtei mekh"]],
  [["កុំ", "kom"], ["ភ្លេច", "phlech"], ["សម្លេង", "samleng"], ["ចម្រៀង", "chamrieng"], ["យើង", "yeung"]],
];

/** The sample's lyric lines: the first starts at 6 s, a long gap before the fourth. */
export function sampleLines(): LyricLine[] {
  let t = 6;
  return SONG.map((words, i) => {
    if (i === 3) t += 3.2;
    const line: LyricLine = {
      id: `s${i}`,
      words: words.map(([text, roman]) => {
        const d = 0.3 + 0.08 * [...text].length;
        const word = { text, roman, start: t, end: t + d };
        t += d + 0.05;
        return word;
      }),
    };
    t += 0.7;
    return line;
  });
}

export const SAMPLE_DURATION = 48;

export function sampleStyle(): Style {
  const style = defaultStyle();
  style.text.roman = true;
  style.text.glow = 14;
  style.text.shadow = 6;
  style.text.stroke = 1.5;
  style.effects.ball = true;
  style.background.color = "#101428";
  style.background.color2 = "#2a1036";
  return style;
}

export function sampleScene(width: number, height: number, style: Style = sampleStyle(), lines: LyricLine[] = sampleLines()): Scene {
  return {
    width, height, style, lines, title: "ព្រះចន្ទ", artist: "Vornaki", duration: SAMPLE_DURATION,
    analysis: null, image: null, mode: "audio",
  };
}
