// Seeded random numbers (Mulberry32): the same seed gives the same sequence
// in every engine, so random layouts are identical in preview and export.

export class Mulberry32 {
  private state: number;

  constructor(seed: number) {
    this.state = seed >>> 0;
  }

  /** Starts the sequence again from a seed, without a new object. */
  reseed(seed: number): this {
    this.state = seed >>> 0;
    return this;
  }

  /** The next number in [0, 1). */
  next(): number {
    this.state = (this.state + 1831565813) >>> 0;
    let z = this.state;
    z = Math.imul(z ^ (z >>> 15), z | 1);
    z ^= z + Math.imul(z ^ (z >>> 7), z | 61);
    return ((z ^ (z >>> 14)) >>> 0) / 4294967296;
  }
}

/** A generator function over a seed. */
export function mulberry32(seed: number): () => number {
  const g = new Mulberry32(seed);
  return () => g.next();
}
