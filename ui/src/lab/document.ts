// The project document modules, for tests inside a window.
export * from "../lib/document/index";
export { currentProject, isDirty } from "../lib/model/editor";
export { readProject as readProjectRecord } from "../lib/model/schema";
export { projectStore } from "../lib/model/store";
import { openDatabase } from "../lib/model/idb";
import { DATABASE_NAME } from "../lib/model/store";
export { NativeBridge } from "../lib/native";
export { decodeAudioFile, encodeWav, planarBuffer, NO_AAC_ENCODER } from "../lib/audio/index";
export { createStore } from "jotai";

/** Empties the page's three stores, as a fresh profile would have them. */
export async function clearStorage(): Promise<void> {
  const db = await openDatabase(indexedDB, DATABASE_NAME);
  try {
    const tx = db.transaction(["projects", "media", "templates"], "readwrite");
    for (const name of ["projects", "media", "templates"]) tx.objectStore(name).clear();
    await new Promise<void>((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    });
  } finally {
    db.close();
  }
}
