// The ".vnk" project document: one MessagePack map holding the project
// record and its media. `writeDocument` lays the map out in its fixed key
// order; `readDocument` checks the format and version and hands back the
// parts, each media record with its bytes.
import { decode, encode } from "@msgpack/msgpack";

export const FORMAT = "vornaki";
export const VERSION = 1;
export const FILE_KIND = { name: "Vornaki Project", extensions: ["vnk"] };
export const EXTENSION = ".vnk";

export const NOT_A_PROJECT = "This is not a Vornaki project";
export const NEWER_VERSION = "This project was saved by a newer Vornaki; please update";
export const SONG_MISSING = "The song for this project is missing";
export const STEM_MISSING = "A stem is missing; separate the vocals again";

/** Which media record of a document lacks its bytes. */
export type MediaPart = "song" | "cover image" | "instrumental stem" | "vocal stem";
export const damaged = (part: MediaPart) => `This Vornaki project is damaged: the ${part} has no data`;

export interface MediaRecord {
  name?: string;
  type: string;
  data: Uint8Array;
}

/** The document's map, in its key order. */
export interface ProjectDocument {
  format: string;
  version: number;
  savedAt: number;
  project: Record<string, unknown>;
  media: MediaRecord;
  image: MediaRecord | null;
  stems: { instrumental: MediaRecord; vocals: MediaRecord } | null;
}

/** A media record of a blob, keys in order; `name` only when given. */
export async function mediaRecord(blob: Blob, name = ""): Promise<MediaRecord> {
  const data = new Uint8Array(await blob.arrayBuffer());
  const type = blob.type || "application/octet-stream";
  return name ? { name, type, data } : { type, data };
}

export function writeDocument(doc: Omit<ProjectDocument, "format" | "version">): Uint8Array {
  const map: ProjectDocument = {
    format: FORMAT,
    version: VERSION,
    savedAt: doc.savedAt,
    project: doc.project,
    media: doc.media,
    image: doc.image,
    stems: doc.stems,
  };
  // An absent optional field (say a word's `roman`) must stay absent, not become nil.
  return encode(map, { ignoreUndefined: true });
}

export const isMap = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v) && !ArrayBuffer.isView(v);

function readMedia(value: unknown, part: MediaPart): MediaRecord {
  if (!isMap(value) || !(value.data instanceof Uint8Array)) throw new Error(damaged(part));
  const type = typeof value.type === "string" ? value.type : "application/octet-stream";
  return typeof value.name === "string" ? { name: value.name, type, data: value.data } : { type, data: value.data };
}

/** What a document holds, once its format and version are accepted. */
export interface DocumentParts {
  project: unknown;
  media: MediaRecord;
  image: MediaRecord | null;
  stems: { instrumental: MediaRecord; vocals: MediaRecord } | null;
}

export function readDocument(bytes: Uint8Array): DocumentParts {
  let value: unknown;
  try {
    value = decode(bytes);
  } catch {
    throw new Error(NOT_A_PROJECT);
  }
  if (!isMap(value) || value.format !== FORMAT) throw new Error(NOT_A_PROJECT);
  const version = value.version;
  if (version !== undefined && typeof version !== "number") throw new Error(NOT_A_PROJECT);
  if (typeof version === "number" && version > VERSION) throw new Error(NEWER_VERSION);
  const stems = value.stems ?? null;
  if (stems !== null && !isMap(stems)) throw new Error(damaged("instrumental stem"));
  return {
    project: value.project,
    media: readMedia(value.media, "song"),
    image: value.image == null ? null : readMedia(value.image, "cover image"),
    stems: stems === null ? null : {
      instrumental: readMedia(stems.instrumental, "instrumental stem"),
      vocals: readMedia(stems.vocals, "vocal stem"),
    },
  };
}
