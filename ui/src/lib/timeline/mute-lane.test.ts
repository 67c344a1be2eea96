import { describe, expect, it } from "vitest";
import { sampleProject } from "../model/fixtures";
import { normalizeMutes } from "../audio/mutes";
import { draggedMute, normalizedMutes, removeMuteAt, replaceMuteAt, sweepResult, toggledVocals, withMute, type MutePart } from "./mute-lane";

describe("the vocals lane", () => {
  it.each([
    ["a 0.05 s sweep seeks", 10, 10.05, { kind: "seek", time: 10.05 }],
    ["a 0.05 s sweep back seeks", 10.05, 10, { kind: "seek", time: 10 }],
    ["a longer sweep mutes", 10, 12, { kind: "mute", range: { start: 10, end: 12 } }],
    ["a backward sweep mutes from the smaller time", 12, 10, { kind: "mute", range: { start: 10, end: 12 } }],
    ["times below 0 count as 0", -3, 1, { kind: "mute", range: { start: 0, end: 1 } }],
  ])("%s", (_name, from, to, expected) => {
    expect(sweepResult(from, to)).toEqual(expected);
  });

  it.each([
    ["vocals off turn on at 100%", 0, 1],
    ["vocals at 40% stay", 0.4, 0.4],
  ])("muting: %s and the stems play", (_name, level, expected) => {
    const p = withMute(sampleProject({ vocals: { level, mutes: [{ start: 1, end: 3 }] } }), { start: 2, end: 5 });
    expect(p.audioTrack).toBe("instrumental");
    expect(p.vocals).toEqual({ level: expected, mutes: [{ start: 1, end: 5 }] });
  });

  it.each<[MutePart, number, { start: number; end: number }]>([
    ["move", 2, { start: 12, end: 14 }],
    ["move", -11, { start: 0, end: 2 }],
    ["start", -1, { start: 9, end: 12 }],
    ["start", -20, { start: 0, end: 12 }],
    ["start", 5, { start: 11.95, end: 12 }],
    ["end", 3, { start: 10, end: 15 }],
    ["end", -5, { start: 10, end: 10.05 }],
  ])("%s by %d", (part, shift, expected) => {
    const got = draggedMute({ start: 10, end: 12 }, part, shift);
    expect(got.start).toBeCloseTo(expected.start, 9);
    expect(got.end).toBeCloseTo(expected.end, 9);
  });

  it("merges a range resized over another on release, and removes one", () => {
    const p = sampleProject({ vocals: { level: 1, mutes: [{ start: 1, end: 2 }, { start: 4, end: 5 }, { start: 8, end: 9 }] } });
    const dragged = replaceMuteAt(p, 0, draggedMute(p.vocals.mutes[0]!, "end", 2.5));
    expect(dragged.vocals.mutes).toHaveLength(3);
    expect(normalizedMutes(dragged).vocals.mutes).toEqual(normalizeMutes([{ start: 1, end: 5 }, { start: 8, end: 9 }]));
    expect(removeMuteAt(p, 1).vocals.mutes).toEqual([{ start: 1, end: 2 }, { start: 8, end: 9 }]);
    expect(p.vocals.mutes).toHaveLength(3);
  });

  it("turns the vocals off and back on to the remembered level", () => {
    const start = sampleProject({ vocals: { level: 0.7, mutes: [] } });
    const off = toggledVocals(start, 1);
    expect([off.project.vocals.level, off.remembered, off.project.audioTrack]).toEqual([0, 0.7, "instrumental"]);
    const on = toggledVocals(off.project, off.remembered);
    expect([on.project.vocals.level, on.remembered]).toEqual([0.7, 0.7]);
    const fresh = toggledVocals(sampleProject({ vocals: { level: 0, mutes: [] } }), 1);
    expect(fresh.project.vocals.level).toBe(1);
  });
});
