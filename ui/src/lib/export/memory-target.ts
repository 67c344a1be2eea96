// An output target that keeps the file in memory as a list of parts rather
// than one growing buffer: the muxer's writes arrive in chunks of a few
// megabytes (a write over bytes already there patches them), and the file
// becomes a Blob of the parts. A finished MP4 with its index first is then
// held once while it is written out, instead of as the muxer's packets plus a
// doubling buffer plus that buffer's final copy.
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
