import { describe, expect, it } from "vitest";
import { encodeM4a, NO_AAC_ENCODER } from "./m4a";
import { planarBuffer } from "./samples";

// The real encoder is tested in the app's window; here no AAC encoder exists.
describe("encodeM4a without an AAC encoder", () => {
  it("fails with a clear message and reports no progress", async () => {
    const progress: number[] = [];
    await expect(encodeM4a(planarBuffer([new Float32Array(100)], 44100), (p) => progress.push(p))).rejects.toThrow(NO_AAC_ENCODER);
    expect(progress).toEqual([]);
  });
});
