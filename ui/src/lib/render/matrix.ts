// Plain affine transforms kept beside the context's own, so a drawn row's
// transform can be remembered without asking the context for a new matrix.

export interface Mat {
  a: number;
  b: number;
  c: number;
  d: number;
  e: number;
  f: number;
}

export const identity = (): Mat => ({ a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 });

/** out = m × translate(tx, ty) × scale(s) */
export function translateScale(out: Mat, m: Mat, tx: number, ty: number, s: number): Mat {
  const e = m.a * tx + m.c * ty + m.e;
  const f = m.b * tx + m.d * ty + m.f;
  out.a = m.a * s;
  out.b = m.b * s;
  out.c = m.c * s;
  out.d = m.d * s;
  out.e = e;
  out.f = f;
  return out;
}

export const applyX = (m: Mat, x: number, y: number): number => m.a * x + m.c * y + m.e;
export const applyY = (m: Mat, x: number, y: number): number => m.b * x + m.d * y + m.f;
