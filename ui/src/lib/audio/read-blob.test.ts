import { describe, expect, it } from "vitest";
import { readBlob } from "./read-blob";

describe("readBlob", () => {
  const bytes = Uint8Array.from({ length: 1000 }, (_, i) => (i * 7) % 251);
  it.each([
    ["in one read when it fits a slice", 1000, 4],
    ["in slices, fewer than the readers", 300, 8],
    ["in slices, more than the readers", 64, 3],
    ["in slices of one byte", 1, 5],
  ])("gives every byte in place: %s", async (_, slice, atOnce) => {
    const got = new Uint8Array(await readBlob(new Blob([bytes]), slice, atOnce));
    expect(got).toEqual(bytes);
  });

  it("reads an empty file", async () => {
    expect((await readBlob(new Blob([]), 8, 2)).byteLength).toBe(0);
  });

  it("fails when a slice cannot be read", async () => {
    const blob = new Blob([bytes]);
    Object.defineProperty(blob, "slice", { value: () => ({ arrayBuffer: () => Promise.reject(new Error("NotReadableError")) }) });
    await expect(readBlob(blob, 100, 2)).rejects.toThrow("NotReadableError");
  });
});
