import { describe, expect, it } from "vitest";
import { scheduleVocalGain, type GainParam } from "./gain";

function recorder() {
  const calls: string[] = [];
  const fix = (x: number) => Number(x.toFixed(4));
  const param: GainParam = {
    cancelScheduledValues: (t) => calls.push(`cancel ${t}`),
    setValueAtTime: (v, t) => calls.push(`set ${fix(v)} @${fix(t)}`),
    linearRampToValueAtTime: (v, t) => calls.push(`ramp ${fix(v)} @${fix(t)}`),
  };
  return { param, calls };
}

describe("scheduleVocalGain", () => {
  const mutes = [{ start: 2, end: 3 }, { start: 5, end: 6 }];
  it.each([
    ["no muted ranges", [], 0, 0, ["cancel 0", "set 0.8 @0"]],
    ["from the start", mutes, 0, 10, [
      "cancel 0", "set 0.8 @10",
      "set 0.8 @12", "ramp 0 @12.015", "set 0 @13", "ramp 0.8 @13.015",
      "set 0.8 @15", "ramp 0 @15.015", "set 0 @16", "ramp 0.8 @16.015",
    ]],
    ["inside a muted range: silent until it ends, back within 15 ms", mutes, 2.5, 1, [
      "cancel 0", "set 0 @1", "set 0 @1.5", "ramp 0.8 @1.515",
      "set 0.8 @3.5", "ramp 0 @3.515", "set 0 @4.5", "ramp 0.8 @4.515",
    ]],
    ["at a range's start counts as inside", mutes, 5, 0, ["cancel 0", "set 0 @0", "set 0 @1", "ramp 0.8 @1.015"]],
    ["at a range's end counts as outside", mutes, 6, 0, ["cancel 0", "set 0.8 @0"]],
    ["past every range", mutes, 7, 0, ["cancel 0", "set 0.8 @0"]],
  ])("%s", (_, list, position, when, want) => {
    const { param, calls } = recorder();
    scheduleVocalGain(param, 0.8, list, position, when);
    expect(calls).toEqual(want);
  });
});
