// `encodeProjectFile`: a project and its media as ".vnk" bytes. Stems that
// are not yet AAC in MP4 are converted once; `prepareProjectFile` hands the
// converted blobs back so a save can store them only after the file is
// written, while `encodeProjectFile` stores them at once.
import type { Project } from "../model/schema";
import type { DocumentEnv } from "./env";
import { mediaRecord, SONG_MISSING, STEM_MISSING, writeDocument, type MediaRecord } from "./format";

export const M4A_TYPE = "audio/mp4";

type EncodeEnv = Pick<DocumentEnv, "projects" | "decodeAudioFile" | "encodeM4a" | "now">;

export interface PreparedFile {
  bytes: Uint8Array;
  /** Stems converted to M4A on the way, to store under their ids. */
  converted: { id: string; blob: Blob }[];
}

async function stemBlob(id: string, env: EncodeEnv, converted: PreparedFile["converted"]): Promise<Blob> {
  const blob = await env.projects.getMedia(id);
  if (!blob) throw new Error(STEM_MISSING);
  if (blob.type === M4A_TYPE) return blob;
  const m4a = await env.encodeM4a(await env.decodeAudioFile(blob));
  converted.push({ id, blob: m4a });
  return m4a;
}

/** The document's fields of a project: everything but its media ids and file. */
export function projectFields(project: Project): Record<string, unknown> {
  const { mediaId: _m, imageId: _i, stems: _s, file: _f, ...rest } = project;
  return rest;
}

export async function prepareProjectFile(project: Project, env: EncodeEnv): Promise<PreparedFile> {
  const song = await env.projects.getMedia(project.mediaId);
  if (!song) throw new Error(SONG_MISSING);
  const cover = project.imageId ? await env.projects.getMedia(project.imageId) : null;
  const converted: PreparedFile["converted"] = [];
  let stems: { instrumental: MediaRecord; vocals: MediaRecord } | null = null;
  if (project.stems) {
    const instrumental = await stemBlob(project.stems.instrumental, env, converted);
    const vocals = await stemBlob(project.stems.vocals, env, converted);
    stems = { instrumental: await mediaRecord(instrumental), vocals: await mediaRecord(vocals) };
  }
  const bytes = writeDocument({
    savedAt: env.now(),
    project: projectFields(project),
    media: await mediaRecord(song, project.mediaName),
    image: cover ? await mediaRecord(cover) : null,
    stems,
  });
  return { bytes, converted };
}

/**
 * Stores converted stems under their ids, replacing the blobs they came
 * from; a stem deleted meanwhile (its project was replaced by an opened
 * document, or nothing refers to it any more) is not stored again.
 */
export async function storeConverted(converted: PreparedFile["converted"], env: Pick<DocumentEnv, "projects">) {
  for (const { id, blob } of converted) await env.projects.replaceMedia(id, blob);
}

export async function encodeProjectFile(project: Project, env: EncodeEnv): Promise<Uint8Array> {
  const { bytes, converted } = await prepareProjectFile(project, env);
  await storeConverted(converted, env);
  return bytes;
}
