import { describe, expect, it } from "vitest";
import { cn } from "./cn";

describe("cn", () => {
  it.each([
    [["text-xs", "text-xxs"], "text-xxs"],
    [["text-xxs", "text-red-500"], "text-xxs text-red-500"],
    [["font-medium", "font-strong"], "font-strong"],
    [["px-2", false, "px-3"], "px-3"],
  ] as const)("%j → %s", (input, out) => {
    expect(cn(...input)).toBe(out);
  });
});
