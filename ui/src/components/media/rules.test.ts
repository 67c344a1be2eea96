// @vitest-environment node
import { describe, expect, it } from "vitest";
import { readVocalsLevel, SEPARATION_STAGE_LABELS, separationFill, separationStage, separationStatus, vocalsLevelText } from "./rules";

describe("the separation's progress bar", () => {
  it.each([
    [null, "Reading audio…", 0, "0:07"],
    [{ stage: "model", progress: 0 }, "Loading model…", 0, "0:07"],
    [{ stage: "decode", progress: 0.5 }, "Reading audio…", 0, "0:07"],
    [{ stage: "separate", progress: 0.426 }, "Separating…", 0.426, "42% · 0:07"],
    [{ stage: "separate", progress: 1 }, "Separating…", 1, "100% · 0:07"],
    [{ stage: "encode", progress: 0.1 }, "Saving stems…", 1, "0:07"],
  ] as const)("for %o reads %s, fills %d and shows %s", (progress, label, fill, status) => {
    expect(SEPARATION_STAGE_LABELS[separationStage(progress)]).toBe(label);
    expect(separationFill(progress)).toBe(fill);
    expect(separationStatus(progress, 10_000, 17_900)).toBe(status);
  });

  it("counts minutes", () => expect(separationStatus(null, 0, 125_000)).toBe("2:05"));
});

describe("the vocals level", () => {
  it.each([
    [0, "Off"],
    [0.01, "1%"],
    [0.5, "50%"],
    [1, "100%"],
  ])("%d reads %s", (level, text) => expect(vocalsLevelText(level)).toBe(text));

  it.each([
    ["42", 0.42],
    ["42%", 0.42],
    ["Off", 0],
    ["", null],
    ["loud", null],
  ])("typed %s is %s", (text, level) => expect(readVocalsLevel(text)).toBe(level));
});
