// The start-up sweep of the page's storage: blobs in `media` that no record
// in `projects` names are removed (what a crash between storing a blob and
// writing the record that names it leaves behind). Records the schema would
// reject still keep their media. The store runs it once, when it opens,
// before it lets any write through, so nothing stored in this session can
// be taken for an orphan.
import { run, transact } from "./idb";
import { recordMedia } from "./media";

/** Deletes every media blob no project record names; gives their ids. */
export async function sweepOrphanMedia(db: IDBDatabase): Promise<string[]> {
  const records = await run(db, "projects", "readonly", (s) => s.getAll() as IDBRequest<unknown[]>);
  const named = new Set(records.flatMap(recordMedia));
  const keys = await run(db, "media", "readonly", (s) => s.getAllKeys());
  const orphans = keys.map(String).filter((key) => !named.has(key));
  if (orphans.length === 0) return [];
  await transact(db, "media", "readwrite", (s) => orphans.forEach((key) => s.delete(key)), undefined);
  return orphans;
}
