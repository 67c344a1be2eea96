// Saved analyses: each song's `AudioAnalysis` kept in a database of its own
// ("vornaki-analyses", apart from the projects so their storage never
// changes), under the song's media id. A project opened again reads its
// analysis back (a few MB) instead of reading and decoding its whole song.
// A record stands only for the very song it was made from: its size, type
// and a fingerprint of three pieces of its bytes must match, and its arrays
// must have the lengths of a whole analysis; anything else reads as none.
import { openDatabase, run } from "../model/idb";
import { frameCount, PEAK_RATE } from "./analyse";
import { BANDS, type AudioAnalysis } from "./analysis-types";

export const ANALYSES_DATABASE = "vornaki-analyses";
const STORE = "analyses";
/** Raised whenever the analysis gives other values, so older records read as none. */
export const ANALYSIS_FORMAT = 1;
/** Bytes of each of the three pieces (start, middle, end) that the fingerprint reads. */
export const PIECE = 4096;

export interface SavedAnalyses {
  /** The saved analysis of `song` stored as `mediaId`, or null. */
  read(mediaId: string, song: Blob): Promise<AudioAnalysis | null>;
  /** Saves the analysis of `song`, then drops the records of media not in `inUse` (when given). */
  save(mediaId: string, song: Blob, analysis: AudioAnalysis, inUse?: readonly string[]): Promise<void>;
}

/** The saved analyses as stored, which can also drop a song's record. */
export interface StoredAnalyses extends SavedAnalyses {
  /** Drops the analysis saved for the song stored as `mediaId` (nothing when there is none). */
  remove(mediaId: string): Promise<void>;
}

interface Record {
  format: number;
  size: number;
  type: string;
  print: number;
  analysis: AudioAnalysis;
}

/** FNV-1a over the first, middle and last PIECE bytes of `song`. */
export async function fingerprint(song: Blob): Promise<number> {
  const mid = Math.max(0, Math.floor(song.size / 2 - PIECE / 2));
  const parts = song.size <= 3 * PIECE ? [song] : [song.slice(0, PIECE), song.slice(mid, mid + PIECE), song.slice(-PIECE)];
  const bytes = new Uint8Array(await new Blob(parts).arrayBuffer());
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i]!, 0x01000193);
  return h >>> 0;
}

const isFloats = (x: unknown, length?: number): x is Float32Array =>
  x instanceof Float32Array && (length === undefined || x.length === length);

/** Whether `a` has every array of an analysis, at the lengths its duration gives. */
export function isWholeAnalysis(a: unknown): a is AudioAnalysis {
  if (!a || typeof a !== "object") return false;
  const r = a as Partial<AudioAnalysis>;
  if (typeof r.duration !== "number" || !(r.duration > 0) || !Number.isFinite(r.duration)) return false;
  const frames = frameCount(r.duration);
  return r.frames === frames && isFloats(r.bars, frames * BANDS) && isFloats(r.bass, frames) && isFloats(r.kick, frames) &&
    isFloats(r.shake, frames) && isFloats(r.strikes) && isFloats(r.peaks, Math.ceil(r.duration * PEAK_RATE)) && isFloats(r.pcm16k);
}

/** The saved analyses in `factory`'s database `name` (the page's IndexedDB unless told). */
export function createSavedAnalyses(factory: IDBFactory = globalThis.indexedDB, name = ANALYSES_DATABASE): StoredAnalyses {
  let opened: Promise<IDBDatabase> | null = null;
  const db = () => {
    opened ??= openDatabase(factory, name, [STORE], 1).catch((err: unknown) => {
      opened = null;
      throw err;
    });
    return opened;
  };
  return {
    async read(mediaId, song) {
      const [value, print] = await Promise.all([
        db().then((d) => run(d, STORE, "readonly", (s) => s.get(mediaId) as IDBRequest<unknown>)),
        fingerprint(song),
      ]);
      const r = value as Partial<Record> | undefined;
      if (!r || r.format !== ANALYSIS_FORMAT || r.size !== song.size || r.type !== song.type || r.print !== print) return null;
      return isWholeAnalysis(r.analysis) ? r.analysis : null;
    },
    async save(mediaId, song, analysis, inUse) {
      const record: Record = { format: ANALYSIS_FORMAT, size: song.size, type: song.type, print: await fingerprint(song), analysis };
      const d = await db();
      await run(d, STORE, "readwrite", (s) => s.put(record, mediaId));
      if (!inUse) return;
      const keep = new Set([...inUse, mediaId]);
      const keys = await run(d, STORE, "readonly", (s) => s.getAllKeys());
      for (const key of keys) if (!keep.has(String(key))) await run(d, STORE, "readwrite", (s) => s.delete(key));
    },
    async remove(mediaId) {
      await run(await db(), STORE, "readwrite", (s) => s.delete(mediaId));
    },
  };
}

let shared: StoredAnalyses | null = null;
/** The page's saved analyses over the real IndexedDB. */
export function savedAnalyses(): StoredAnalyses {
  shared ??= createSavedAnalyses();
  return shared;
}
