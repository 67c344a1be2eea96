// The cover image on show follows the open project's `imageId`: an undo or
// redo that changes it reads and decodes the stored image, or shows none.
// Choosing or removing a cover shows its image at once (`showCover`), so
// following does not decode it a second time.
import { atom } from "jotai";
import { coverImage, currentProject, type Store } from "../model/editor";

type Picture = ImageBitmap | HTMLImageElement;

/** The media id of the cover image on show (null: none). */
const shownCoverId = atom<string | null>(null);

/** Shows `image` as the cover stored under `id` (null and null: no cover). */
export function showCover(store: Store, id: string | null, image: Picture | null): void {
  store.set(shownCoverId, id);
  store.set(coverImage, image);
}

export interface FollowCoverEnv {
  store: Store;
  getMedia(id: string): Promise<Blob | null>;
  decodeImage(blob: Blob): Promise<Picture>;
}

/** Follows the open project's cover (already on show) while it stays open; gives the function that stops. */
export function followCover(env: FollowCoverEnv): () => void {
  const { store } = env;
  const open = store.get(currentProject);
  store.set(shownCoverId, open?.imageId ?? null);
  const show = async (id: string) => {
    const blob = await env.getMedia(id).catch(() => null);
    const image = blob ? await env.decodeImage(blob).catch(() => null) : null;
    if (store.get(shownCoverId) === id && store.get(currentProject)?.id === open?.id) store.set(coverImage, image);
    else if (image && "close" in image) image.close();
  };
  return store.sub(currentProject, () => {
    const project = store.get(currentProject);
    if (!project || project.id !== open?.id || project.imageId === store.get(shownCoverId)) return;
    store.set(shownCoverId, project.imageId);
    if (project.imageId) void show(project.imageId);
    else store.set(coverImage, null);
  });
}
