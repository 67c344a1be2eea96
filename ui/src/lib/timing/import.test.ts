// @vitest-environment node
import { describe, expect, it } from "vitest";
import { breakIntoLines, parseTiming } from "./import";

const words = [
  { text: "ខ្ញុំ", start: 0, end: 0.5 },
  { text: "ស្រឡាញ់", start: 0.5, end: 1 },
  { text: "អ្នក។", start: 1, end: 1.4 },
  { text: "ភ្លៀង", start: 1.5, end: 2 },
];
const shape = (lines: ReturnType<typeof parseTiming>) => lines.map((l) => l.words.map((w) => [w.text, w.start, w.end]));
const expected = [[["ខ្ញុំ", 0, 0.5], ["ស្រឡាញ់", 0.5, 1], ["អ្នក។", 1, 1.4]], [["ភ្លៀង", 1.5, 2]]];

describe("parseTiming", () => {
  it.each([
    ["one object with a words list", JSON.stringify({ language: "km", words })],
    ["a JSON array", JSON.stringify(words, null, 2)],
    ["JSON Lines", words.map((w) => JSON.stringify(w)).join("\n")],
    ["JSON Lines with CR LF line ends and a final line feed", words.map((w) => JSON.stringify(w)).join("\r\n") + "\r\n"],
    ["items out of order are sorted by start", JSON.stringify([words[3], words[0], words[2], words[1]])],
    ["blank texts are dropped", JSON.stringify([...words, { text: "  ", start: 0.7, end: 0.8 }])],
    ["actual_start and actual_end win over start and end",
      JSON.stringify(words.map((w) => ({ ...w, start: 99, end: 99, actual_start: w.start, actual_end: w.end })))],
    ["a null actual_start falls back to start", JSON.stringify(words.map((w) => ({ ...w, actual_start: null })))],
  ])("%s gives the same lines", (_name, file) => {
    expect(shape(parseTiming(file))).toEqual(expected);
  });

  it.each([
    ["an empty file", "", /JSON|Unexpected|EOF/],
    ["a blank line inside JSON Lines (the parser's message)", `${JSON.stringify(words[0])}\n\n${JSON.stringify(words[1])}`, /JSON|Unexpected|EOF/],
    ["malformed JSON", "[{\"text\": \"a\", ", /JSON|Unexpected|EOF/],
    ["an object without words", JSON.stringify({ text: "a" }), /^No words found in file$/],
    ["an array of blank words", JSON.stringify([{ text: " ", start: 0, end: 1 }]), /^No words found in file$/],
    ["a JSON value that is not a list", "[1] x", /JSON|Unexpected|EOF/],
    ["an item without a text", JSON.stringify([{ start: 0, end: 1 }]), /^Word 1 in the file has no text$/],
    ["an item that is not an object", JSON.stringify([words[0], null]), /^Word 2 in the file has no text$/],
    ["an item without a start", JSON.stringify([{ text: "a", end: 1 }]), /^Word 1 \(“a”\) in the file has no start time$/],
    ["an item with a text time", JSON.stringify([{ text: "a", start: 0, end: "1.5" }]), /^Word 1 \(“a”\) in the file has no end time$/],
  ])("%s fails", (_name, file, message) => {
    expect(() => parseTiming(file)).toThrow(message);
  });
});

describe("breakIntoLines", () => {
  const at = (text: string, start: number, end: number) => ({ text, start, end });
  const texts = (lines: ReturnType<typeof breakIntoLines>) => lines.map((l) => l.words.map((w) => w.text).join("|"));
  it.each([
    ["a word ending in ។ ends its line", [at("a។", 0, 1), at("b", 1, 2)], ["a។", "b"]],
    ["! and ? followed by white space end lines too", [at("a! ", 0, 1), at("b? ", 1, 2), at("c", 2, 3)], ["a! ", "b? ", "c"]],
    ["a pause of 0.9 s breaks the line", [at("a", 0, 1), at("b", 1.9, 2)], ["a", "b"]],
    ["a pause of 0.5 s does not", [at("a", 0, 1), at("b", 1.5, 2)], ["a|b"]],
    ["a line already past 42 characters closes", [at("x".repeat(43), 0, 1), at("b", 1, 2)], ["x".repeat(43), "b"]],
    ["42 characters do not close it", [at("x".repeat(42), 0, 1), at("b", 1, 2)], ["x".repeat(42) + "|b"]],
    ["characters are counted without white space", [at(" x ".repeat(30), 0, 1), at("b", 1, 2)], [" x ".repeat(30) + "|b"]],
    ["no words, no lines", [], []],
  ])("%s", (_name, words, want) => {
    expect(texts(breakIntoLines(words))).toEqual(want);
  });

  it("gives every line a new id", () => {
    const lines = breakIntoLines([at("a។", 0, 1), at("b", 1, 2)]);
    expect(lines[0]!.id).not.toBe(lines[1]!.id);
  });
});
