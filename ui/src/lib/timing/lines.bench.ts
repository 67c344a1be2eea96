// wordsToLines for a five-minute song: 2,000 aligned words over 200 lines
// (goal: 20 ms or less). Every 50th word comes back from the aligner
// misspelt, so the resynchronisation runs too.
// Run: npx vitest bench --run src/lib/timing/lines.bench.ts
import { bench } from "vitest";
import { wordsToLines } from "./lines";

const VOCAB = ["ខ្ញុំ", "ស្រឡាញ់", "អ្នក", "ភ្លៀង", "ធ្លាក់", "យប់", "នេះ", "ផ្កា", "រីក", "ស្អាត", "មេឃ", "ខៀវ"];
const lines: string[] = [];
const words: { text: string; start: number; end: number }[] = [];
for (let l = 0; l < 200; l++) {
  const row: string[] = [];
  for (let k = 0; k < 10; k++) {
    const n = l * 10 + k;
    const text = VOCAB[(n * 7 + l) % VOCAB.length]!;
    row.push(text);
    words.push({ text: n % 50 === 49 ? `${text}x` : text, start: n * 0.15, end: n * 0.15 + 0.12 });
  }
  lines.push(row.join(" "));
}

bench("wordsToLines: 2,000 words, 200 lines", () => {
  const out = wordsToLines(lines, words);
  if (out.length !== 200) throw new Error(`lines: ${out.length}`);
});
