// The project's cover image: a chosen file is decoded first (a file that is
// not an image changes nothing), stored under a new id, shown, and set on
// the project with the background using it (one undo step); the old one is
// deleted. Removing deletes the stored image and clears it (one undo step).
import { coverImage, currentProject, edit } from "@/lib/model/editor";
import { messageOf, type TimingEnv } from "@/lib/timing/env";

export const UNREADABLE_IMAGE = "That image could not be read";

export type CoverEnv = Pick<TimingEnv, "store" | "projects" | "notify">;
export type DecodeImage = (file: Blob) => Promise<ImageBitmap | HTMLImageElement>;

const decodeBitmap: DecodeImage = (file) => createImageBitmap(file);

/** Sets the chosen file as the cover; gives true when it did. */
export async function setCover(env: CoverEnv, file: Blob, decode: DecodeImage = decodeBitmap): Promise<boolean> {
  const { store, projects } = env;
  const project = store.get(currentProject);
  if (!project) return false;
  let image: ImageBitmap | HTMLImageElement;
  try {
    image = await decode(file);
  } catch {
    env.notify.error(UNREADABLE_IMAGE);
    return false;
  }
  const id = projects.newId();
  try {
    await projects.putMedia(id, file);
  } catch (err) {
    env.notify.error(messageOf(err, "The image could not be stored"));
    return false;
  }
  if (store.get(currentProject)?.id !== project.id) {
    await projects.deleteMedia(id).catch(() => undefined);
    return false;
  }
  const old = store.get(currentProject)?.imageId ?? null;
  store.set(coverImage, image);
  edit((p) => ({ ...p, imageId: id, style: { ...p.style, background: { ...p.style.background, useMedia: true } } }), null, store);
  if (old) await projects.deleteMedia(old).catch(() => undefined);
  return true;
}

/** Deletes the stored cover and clears it from the project. */
export async function removeCover(env: CoverEnv): Promise<void> {
  const { store, projects } = env;
  const id = store.get(currentProject)?.imageId;
  if (!id) return;
  try {
    await projects.deleteMedia(id);
  } catch (err) {
    env.notify.error(messageOf(err, "The image could not be removed"));
    return;
  }
  store.set(coverImage, null);
  edit((p) => ({ ...p, imageId: null }), null, store);
}
