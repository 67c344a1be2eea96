// Blur and grey on pixel data, so the cover image and the video look the same
// in every engine and on every canvas (a canvas `filter` is ignored on an
// OffscreenCanvas in WebKitGTK). The blur is a Gaussian of standard deviation
// sigma made of three box passes each way, on premultiplied colour, with
// transparent pixels beyond the edges (as a CSS blur() has).

export interface Pixels {
  data: Uint8ClampedArray;
  width: number;
  height: number;
}

/** Box radii whose three passes approximate a Gaussian of `sigma`. */
export function boxRadii(sigma: number): [number, number, number] {
  const ideal = Math.sqrt((12 * sigma * sigma) / 3 + 1);
  let lower = Math.floor(ideal);
  if (lower % 2 === 0) lower--;
  const upper = lower + 2;
  const m = Math.round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4));
  const r = (i: number) => ((i < m ? lower : upper) - 1) / 2;
  return [r(0), r(1), r(2)];
}

let scratchA = new Float32Array(0);
let scratchB = new Float32Array(0);

export function blurPixels(px: Pixels, sigma: number): void {
  if (!(sigma > 0) || px.width === 0 || px.height === 0) return;
  const { data, width, height } = px;
  const n = width * height * 4;
  if (scratchA.length < n) {
    scratchA = new Float32Array(n);
    scratchB = new Float32Array(n);
  }
  const a = scratchA;
  const b = scratchB;
  for (let i = 0; i < n; i += 4) {
    const alpha = data[i + 3]! / 255;
    a[i] = data[i]! * alpha;
    a[i + 1] = data[i + 1]! * alpha;
    a[i + 2] = data[i + 2]! * alpha;
    a[i + 3] = data[i + 3]!;
  }
  for (const r of boxRadii(sigma)) {
    if (r < 1) continue;
    boxRows(a, b, width, height, r);
    boxColumns(b, a, width, height, r);
  }
  for (let i = 0; i < n; i += 4) {
    const alpha = a[i + 3]!;
    const k = alpha > 0 ? 255 / alpha : 0;
    data[i] = a[i]! * k;
    data[i + 1] = a[i + 1]! * k;
    data[i + 2] = a[i + 2]! * k;
    data[i + 3] = alpha;
  }
}

// A running-sum box of radius r along each row, four channels at once.
function boxRows(src: Float32Array, dst: Float32Array, width: number, height: number, r: number): void {
  const scale = 1 / (2 * r + 1);
  for (let y = 0; y < height; y++) {
    const row = y * width * 4;
    let s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (let x = 0; x <= Math.min(r, width - 1); x++) {
      const i = row + x * 4;
      s0 += src[i]!; s1 += src[i + 1]!; s2 += src[i + 2]!; s3 += src[i + 3]!;
    }
    for (let x = 0; x < width; x++) {
      const o = row + x * 4;
      dst[o] = s0 * scale; dst[o + 1] = s1 * scale; dst[o + 2] = s2 * scale; dst[o + 3] = s3 * scale;
      if (x + r + 1 < width) {
        const i = row + (x + r + 1) * 4;
        s0 += src[i]!; s1 += src[i + 1]!; s2 += src[i + 2]!; s3 += src[i + 3]!;
      }
      if (x - r >= 0) {
        const i = row + (x - r) * 4;
        s0 -= src[i]!; s1 -= src[i + 1]!; s2 -= src[i + 2]!; s3 -= src[i + 3]!;
      }
    }
  }
}

let columnSums = new Float32Array(0);

// The same down each column, walking whole rows so memory is read in order.
function boxColumns(src: Float32Array, dst: Float32Array, width: number, height: number, r: number): void {
  const scale = 1 / (2 * r + 1);
  const line = width * 4;
  if (columnSums.length < line) columnSums = new Float32Array(line);
  const sums = columnSums;
  sums.fill(0, 0, line);
  for (let y = 0; y <= Math.min(r, height - 1); y++) {
    const row = y * line;
    for (let i = 0; i < line; i++) sums[i]! += src[row + i]!;
  }
  for (let y = 0; y < height; y++) {
    const out = y * line;
    for (let i = 0; i < line; i++) dst[out + i] = sums[i]! * scale;
    if (y + r + 1 < height) {
      const add = (y + r + 1) * line;
      for (let i = 0; i < line; i++) sums[i]! += src[add + i]!;
    }
    if (y - r >= 0) {
      const drop = (y - r) * line;
      for (let i = 0; i < line; i++) sums[i]! -= src[drop + i]!;
    }
  }
}

/** grayscale(1): every channel becomes the colour's luminance. */
export function grayscalePixels(px: Pixels): void {
  const d = px.data;
  for (let i = 0; i < d.length; i += 4) {
    const y = 0.2126 * d[i]! + 0.7152 * d[i + 1]! + 0.0722 * d[i + 2]!;
    d[i] = y;
    d[i + 1] = y;
    d[i + 2] = y;
  }
}
