import { describe, expect, it } from "vitest";
import { formatTime } from "./format";

describe("formatTime", () => {
  it.each([
    [83.456, true, "1:23.45"],
    [83.456, false, "1:23"],
    [59.999, true, "0:59.99"],
    [-3, false, "0:00"],
    [-3, true, "0:00.00"],
    [0, true, "0:00.00"],
    [0.29, true, "0:00.28"],
    [60, true, "1:00.00"],
    [605.5, true, "10:05.50"],
    [Number.NaN, true, "0:00.00"],
  ])("%s (hundredths %s) reads %s", (seconds, hundredths, text) => {
    expect(formatTime(seconds, hundredths)).toBe(text);
  });

  it("shows hundredths unless told not to", () => {
    expect(formatTime(1.5)).toBe("0:01.50");
  });
});
