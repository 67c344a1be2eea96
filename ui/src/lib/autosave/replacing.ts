// A stored project being replaced by an opened document: whoever keeps
// writing that project (the editor's autosave) holds its writes until the
// replacement has ended, and stops for good when it succeeded, so an older
// record is never written over the imported one.

type Hold = (done: Promise<boolean>) => void;

const holders = new Map<string, Set<Hold>>();

/** Calls `hold` whenever project `id` starts being replaced, until the returned function is called. */
export function onReplacing(id: string, hold: Hold): () => void {
  const set = holders.get(id) ?? new Set<Hold>();
  holders.set(id, set);
  set.add(hold);
  return () => {
    set.delete(hold);
    if (set.size === 0) holders.delete(id);
  };
}

/** Announces that project `id` is being replaced; `done` settles true once it was, false when it was not. */
export function replacing(id: string, done: Promise<boolean>): void {
  for (const hold of holders.get(id) ?? []) hold(done);
}
