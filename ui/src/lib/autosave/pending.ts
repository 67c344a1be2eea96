// Writes the page still owes to storage, so that quitting can make them
// first: each owner registers how to write what it has pending now.

type Flush = () => Promise<void>;

const owners = new Set<Flush>();

/** Registers `flush` until the returned function is called. */
export function owePendingWrites(flush: Flush): () => void {
  owners.add(flush);
  return () => {
    owners.delete(flush);
  };
}

/** Writes everything pending; settles when every owner's write has ended, failed or not. */
export async function writePending(): Promise<void> {
  await Promise.allSettled([...owners].map((flush) => flush()));
}
