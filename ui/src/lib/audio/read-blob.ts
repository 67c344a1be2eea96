// `readBlob`: a Blob's bytes, read as several slices side by side. WebKitGTK
// serves each Blob read slowly (a 53 MB WAV took 2.3–2.9 s in one read) but
// runs reads in parallel (0.8 s as four slices), so large files are read in
// 8 MiB slices, eight at a time, into one buffer.
export const SLICE = 8 * 2 ** 20;
export const AT_ONCE = 8;

export async function readBlob(file: Blob, slice = SLICE, atOnce = AT_ONCE): Promise<ArrayBuffer> {
  if (file.size <= slice) return file.arrayBuffer();
  const out = new Uint8Array(file.size);
  let next = 0;
  const reader = async () => {
    for (let from = next; from < file.size; from = next) {
      next += slice;
      out.set(new Uint8Array(await file.slice(from, from + slice).arrayBuffer()), from);
    }
  };
  await Promise.all(Array.from({ length: atOnce }, reader));
  return out.buffer;
}
