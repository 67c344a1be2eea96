// A thin promise layer over one IndexedDB database with several stores.

export type StoreName = "projects" | "media" | "templates";
const STORES: StoreName[] = ["projects", "media", "templates"];
const VERSION = 1;

function asError(err: unknown, fallback: string): Error {
  if (err instanceof Error) return err;
  if (err && typeof err === "object" && "message" in err) return new Error(String(err.message));
  return new Error(fallback);
}

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(asError(req.error, "storage request failed"));
  });
}

/** Opens database `name` at `version`, creating the listed stores it lacks (the page's own three unless told). */
export function openDatabase(
  factory: IDBFactory, name: string, stores: readonly string[] = STORES, version = VERSION,
): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const req = factory.open(name, version);
    req.onupgradeneeded = () => {
      const db = req.result;
      for (const store of stores) if (!db.objectStoreNames.contains(store)) db.createObjectStore(store);
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(asError(req.error, "could not open storage"));
    req.onblocked = () => reject(new Error("storage is blocked by another tab"));
  });
}

function committed(tx: IDBTransaction): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(asError(tx.error, "storage transaction failed"));
    tx.onabort = () => reject(asError(tx.error, "storage transaction aborted"));
  });
}

/** Runs one request in its own transaction and waits for the commit. */
export function run<T>(
  db: IDBDatabase,
  store: StoreName | (string & {}),
  mode: IDBTransactionMode,
  make: (s: IDBObjectStore) => IDBRequest<T>,
): Promise<T> {
  const tx = db.transaction(store, mode);
  const done = committed(tx);
  const result = request(make(tx.objectStore(store)));
  return Promise.all([result, done]).then(([value]) => value);
}

/**
 * Runs `body` in one transaction on one store (its requests may start more
 * requests from their callbacks, all in that transaction) and waits for the
 * commit; gives what `body` left in its result cell.
 */
export async function transact<T>(
  db: IDBDatabase,
  store: StoreName,
  mode: IDBTransactionMode,
  body: (s: IDBObjectStore, result: { value: T }) => void,
  initial: T,
): Promise<T> {
  const tx = db.transaction(store, mode);
  const done = committed(tx);
  const result = { value: initial };
  body(tx.objectStore(store), result);
  await done;
  return result.value;
}
