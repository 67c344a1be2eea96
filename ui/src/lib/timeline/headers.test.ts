import { describe, expect, it } from "vitest";
import { sampleProject } from "../model/fixtures";
import { lyricsMeta, vocalsMeta, vocalsToggleLabel } from "./headers";
import { laneLayout } from "./lanes";

describe("track header texts", () => {
  it.each([
    [{ lines: [] }, "Not aligned"],
    [{}, "1 lines · 1 words"],
    [{ lines: [{ id: "a", words: [{ text: "a", start: 0, end: 1 }, { text: "b", start: 1, end: 2 }] }, { id: "b", words: [] }] }, "2 lines · 2 words"],
  ])("lyrics %#", (over, text) => {
    expect(lyricsMeta(sampleProject(over))).toBe(text);
  });

  it.each([
    [0, [], "Off", "Turn vocals on"],
    [1, [], "100%", "Turn vocals off"],
    [0.456, [{ start: 1, end: 2 }, { start: 3, end: 4 }], "46% · 2 muted", "Turn vocals off"],
    [0, [{ start: 1, end: 2 }], "Off · 1 muted", "Turn vocals on"],
  ])("vocals at %d", (level, mutes, text, label) => {
    const p = sampleProject({ vocals: { level, mutes } });
    expect(vocalsMeta(p)).toBe(text);
    expect(vocalsToggleLabel(p)).toBe(label);
  });
});

describe("lane layout", () => {
  it.each([
    [false, { vocalsTop: null, audioTop: 100, height: 148 }],
    [true, { vocalsTop: 100, audioTop: 148, height: 196 }],
  ])("with stems %s", (stems, layout) => {
    expect(laneLayout(stems)).toEqual(layout);
  });
});
