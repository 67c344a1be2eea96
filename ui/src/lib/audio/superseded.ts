// The failure of a load that a later load (or an unload) replaced before it
// finished: nothing of it is in use, and its caller should not act on it.
export const LOAD_SUPERSEDED = "A later load replaced this one";

export class SupersededLoad extends Error {
  constructor() {
    super(LOAD_SUPERSEDED);
    this.name = "SupersededLoad";
  }
}

export const isSupersededLoad = (err: unknown): err is SupersededLoad => err instanceof SupersededLoad;
