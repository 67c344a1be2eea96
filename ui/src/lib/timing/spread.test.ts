// @vitest-environment node
import { describe, expect, it } from "vitest";
import { spreadWords } from "./spread";

describe("spreadWords", () => {
  it.each([
    ["aa b over 0–3 s: an equal share per character", "aa b", 0, 3, [["aa ", 0, 2.25], ["b", 2.25, 3]]],
    ["leading white space is dropped, trailing kept", "  ab cd ", 10, 14, [["ab ", 10, 12], ["cd ", 12, 14]]],
    ["text without a run is one piece", "   ", 1, 2, [["   ", 1, 2]]],
    ["empty text is one empty piece of no length", "", 1, 2, [["", 1, 1]]],
    ["Khmer counts UTF-16 code units", "ខ្ញុំ ទៅ", 0, 8, [["ខ្ញុំ ", 0, 6], ["ទៅ", 6, 8]]],
  ])("%s", (_name, text, start, end, want) => {
    expect(spreadWords(text, start, end).map((w) => [w.text, w.start, w.end])).toEqual(want);
  });
});
