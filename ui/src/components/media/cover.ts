// The project's cover image: a chosen file is decoded first (a file that is
// not an image changes nothing), stored under a new id, shown, and set on
// the project with the background using it (one undo step). Removing clears
// it (one undo step). The image let go of stays stored while an undo step
// refers to it; the media keeper deletes it after.
import { showCover } from "@/lib/editor-page/follow-cover";
import { currentProject, edit } from "@/lib/model/editor";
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
  showCover(store, id, image);
  edit((p) => ({ ...p, imageId: id, style: { ...p.style, background: { ...p.style.background, useMedia: true } } }), null, store);
  return true;
}

/** Clears the cover from the project (the stored image stays for undo). */
export async function removeCover(env: CoverEnv): Promise<void> {
  const { store } = env;
  if (!store.get(currentProject)?.imageId) return;
  showCover(store, null, null);
  edit((p) => ({ ...p, imageId: null }), null, store);
}
