import { describe, expect, it } from "vitest";
import { PartList } from "./memory-target";

const bytes = (...v: number[]) => new Uint8Array(v);
const read = async (parts: PartList) => [...new Uint8Array(await parts.toBlob("x/y").arrayBuffer())];

describe("a file kept as parts", () => {
  const table: [string, [number[], number][], number[]][] = [
    ["appends in order", [[[1, 2], 0], [[3], 2], [[4, 5], 3]], [1, 2, 3, 4, 5]],
    ["a write over earlier bytes patches them", [[[1, 2, 3], 0], [[4, 5, 6], 3], [[9, 9], 2]], [1, 2, 9, 9, 5, 6]],
    ["a patch that also runs past the end appends the rest", [[[1, 2, 3], 0], [[7, 8, 9], 2]], [1, 2, 7, 8, 9]],
    ["a gap is filled with zeros", [[[1], 0], [[2], 3]], [1, 0, 0, 2]],
    ["a size field patched at the start", [[[0, 0, 0, 0], 0], [[1, 1, 1, 1, 1, 1], 4], [[0, 0, 0, 10], 0]], [0, 0, 0, 10, 1, 1, 1, 1, 1, 1]],
  ];
  it.each(table)("%s", async (_, writes, file) => {
    const parts = new PartList();
    for (const [data, position] of writes) parts.write(bytes(...data), position);
    expect(parts.size).toBe(file.length);
    expect(await read(parts)).toEqual(file);
  });
});
