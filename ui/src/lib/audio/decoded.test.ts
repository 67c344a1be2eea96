import { describe, expect, it } from "vitest";
import { BlobSource, BufferSource } from "mediabunny";
import { sourceOf, WHOLE_READ_LIMIT } from "./decoded";

describe("sourceOf", () => {
  it.each([
    ["a song file is read whole", 1000, BufferSource],
    ["a file at the limit too", WHOLE_READ_LIMIT, BufferSource],
    ["a larger file piece by piece", WHOLE_READ_LIMIT + 1, BlobSource],
  ])("%s", async (_, size, kind) => {
    const blob = new Blob([new Uint8Array(16)]);
    Object.defineProperty(blob, "size", { value: size });
    if (size > 16) Object.defineProperty(blob, "arrayBuffer", { value: async () => new ArrayBuffer(16) });
    expect(await sourceOf(blob)).toBeInstanceOf(kind);
  });
});
