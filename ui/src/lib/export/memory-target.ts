// An output target that keeps the file in memory as parts of a few
// megabytes rather than as one buffer that doubles, and is copied, as it
// grows (the old copies stay in memory until collected, which took a
// 4-minute export's page to several times the file's size). A write over
// bytes already there (the MP4's index at the start, box sizes) patches
// them; the finished file is a Blob of the parts.
import { StreamTarget } from "mediabunny";

const CHUNK_SIZE = 4 << 20;

interface Part {
  start: number;
  data: Uint8Array;
}

/** Bytes at positions, kept as parts in order of position. */
export class PartList {
  private readonly parts: Part[] = [];
  size = 0;

  write(data: Uint8Array, position: number): void {
    if (data.byteLength === 0) return;
    if (position > this.size) this.append(new Uint8Array(position - this.size));
    const end = position + data.byteLength;
    // Bytes already there are overwritten in place; the rest is appended.
    if (position < this.size) {
      for (const part of this.parts) {
        const from = Math.max(position, part.start);
        const to = Math.min(end, part.start + part.data.byteLength);
        if (from < to) part.data.set(data.subarray(from - position, to - position), from - part.start);
      }
    }
    if (end > this.size) this.append(data.subarray(Math.max(0, this.size - position)));
  }

  private append(data: Uint8Array): void {
    this.parts.push({ start: this.size, data });
    this.size += data.byteLength;
  }

  toBlob(type: string): Blob {
    return new Blob(this.parts.map((p) => p.data as Uint8Array<ArrayBuffer>), { type });
  }
}

/** A target for an `Output` whose written file is `parts`. */
export function memoryTarget(): { target: StreamTarget; parts: PartList } {
  const parts = new PartList();
  const writable = new WritableStream<{ type: "write"; data: Uint8Array; position: number }>({
    write: (chunk) => parts.write(chunk.data, chunk.position),
  });
  return { target: new StreamTarget(writable, { chunked: true, chunkSize: CHUNK_SIZE }), parts };
}
