// The page's half of the wire protocol: commands are POSTs to the page's own
// origin under /_ipc/, events arrive as "vnk:event" CustomEvents on window
// once the page has sent its ready handshake. Raw bodies above SPLIT_ABOVE
// travel in parts, several requests at once, both ways (docs/ipc.md).

/** A Blob is read a part at a time and sent as bytes (the desktop engine crashes on Blob bodies). */
export type RawBody = ArrayBuffer | Uint8Array | Blob;
export type Reply = unknown;

export interface CommandRequest {
  /** JSON arguments (snake-case keys). */
  args?: Record<string, unknown>;
  /** Raw bytes. */
  raw?: RawBody;
  /** Header values, percent-encoded here. */
  headers?: Record<string, string>;
}

export interface TransportEnv {
  fetch: typeof fetch;
  /** Where "vnk:event" CustomEvents are dispatched (the window). */
  events: EventTarget;
  /** Raw request bodies above this many bytes are sent in parts (tests make it small). */
  splitAbove?: number;
}

/** Raw bodies above 2 MiB go in parts; the native side names the part size. */
export const SPLIT_ABOVE = 2 << 20;
/** Part requests in flight at once. */
export const PARTS_IN_FLIGHT = 8;
const PARTS_TYPE = "application/vnd.vnk.parts+json";

/** Where a body in parts lives: `parts` parts of `part_size` bytes, the last one shorter. */
interface Ticket {
  id: string;
  size: number;
  part_size: number;
  parts: number;
}

/** Percent-encodes a header value: everything but A–Z a–z 0–9 - _ . ! ~ * ' ( ) as %HH of its UTF-8 bytes. */
export const encodeHeader = (value: string): string => encodeURIComponent(value);

function asMessage(body: string): string {
  try {
    const value: unknown = JSON.parse(body);
    return typeof value === "string" ? value : body;
  } catch {
    return body;
  }
}

async function checked(res: Response): Promise<Response> {
  if (!res.ok) throw new Error(asMessage(await res.text()));
  return res;
}

/** Runs run(0) … run(count - 1), at most `limit` at a time; the first failure rejects. */
export async function inParallel(count: number, limit: number, run: (index: number) => Promise<void>): Promise<void> {
  let next = 0;
  let failed = false;
  const worker = async () => {
    try {
      while (next < count && !failed) await run(next++);
    } catch (err) {
      failed = true;
      throw err;
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, count) }, worker));
}

/** The bytes from `at` up to `end` of a raw body; a Blob's part is read only now. */
async function bytesOf(raw: RawBody, at = 0, end = sizeOf(raw)): Promise<Uint8Array> {
  if (raw instanceof Blob) return new Uint8Array(await raw.slice(at, end).arrayBuffer());
  const all = raw instanceof Uint8Array ? raw : new Uint8Array(raw);
  return all.subarray(at, end);
}
const sizeOf = (raw: RawBody): number => (raw instanceof Blob ? raw.size : raw.byteLength);

/** Where part `i` of a body in parts lies: its first byte and the one after its last. */
const partRange = (t: Ticket, i: number): [number, number] => [i * t.part_size, Math.min(t.size, (i + 1) * t.part_size)];

/**
 * Sends a large body in parts; resolves with the name the command refers to it
 * by. Only the parts in flight are in memory besides the body itself.
 */
async function upload(env: TransportEnv, raw: RawBody): Promise<string> {
  const opened = await checked(
    await env.fetch("/_ipc/upload", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ size: sizeOf(raw) }),
    }),
  );
  const t = JSON.parse(await opened.text()) as Ticket;
  await inParallel(t.parts, PARTS_IN_FLIGHT, async (i) => {
    const part = await bytesOf(raw, ...partRange(t, i));
    await checked(
      await env.fetch(`/_ipc/upload/${t.id}/${i}`, {
        method: "POST",
        headers: { "Content-Type": "application/octet-stream" },
        body: part as BodyInit,
      }),
    );
  });
  return t.id;
}

/** Fetches every part of a large reply, each once, into one buffer. */
async function download(env: TransportEnv, t: Ticket): Promise<ArrayBuffer> {
  const out = new Uint8Array(t.size);
  await inParallel(t.parts, PARTS_IN_FLIGHT, async (i) => {
    const res = await checked(await env.fetch(`/_ipc/part/${t.id}/${i}`, { method: "POST" }));
    const part = new Uint8Array(await res.arrayBuffer());
    const [at, end] = partRange(t, i);
    if (part.byteLength !== end - at) throw new Error("a reply part has the wrong length");
    out.set(part, at);
  });
  return out.buffer;
}

async function post(env: TransportEnv, path: string, req: CommandRequest): Promise<Reply> {
  // Large raw replies may come in parts.
  const headers: Record<string, string> = { "x-vnk-parts": "1" };
  for (const [k, v] of Object.entries(req.headers ?? {})) headers[k] = encodeHeader(v);
  let body: BodyInit | undefined;
  if (req.raw !== undefined) {
    headers["Content-Type"] = "application/octet-stream";
    if (sizeOf(req.raw) > (env.splitAbove ?? SPLIT_ABOVE)) headers["x-vnk-upload"] = await upload(env, req.raw);
    else body = (req.raw instanceof Blob ? await bytesOf(req.raw) : req.raw) as BodyInit;
  } else {
    headers["Content-Type"] = "application/json";
    body = JSON.stringify(req.args ?? {});
  }
  const res = await checked(await env.fetch(path, { method: "POST", headers, body }));
  const type = res.headers.get("content-type") ?? "";
  if (type.startsWith("application/json")) return JSON.parse(await res.text()) as Reply;
  if (type.startsWith(PARTS_TYPE)) return download(env, JSON.parse(await res.text()) as Ticket);
  return res.arrayBuffer();
}

/** Sends one application command; rejections become errors carrying the native text. */
export function invokeCommand(env: TransportEnv, name: string, req: CommandRequest = {}): Promise<Reply> {
  return post(env, `/_ipc/cmd/${name}`, req).catch(toError);
}

/** Sends one shell command (window, events, dialogs, opener). */
export function invokeShell(env: TransportEnv, name: string, args: Record<string, unknown> = {}): Promise<Reply> {
  return post(env, `/_ipc/shell/${name}`, { args }).catch(toError);
}

function toError(err: unknown): never {
  throw err instanceof Error ? err : new Error(String(err));
}

type Handler = (payload: unknown) => void;

/** Event routing: one window listener, a set of handlers per event name. */
export function createEvents(env: TransportEnv) {
  const handlers = new Map<string, Set<Handler>>();
  let installed = false;
  let ready: Promise<void> | null = null;

  const install = () => {
    if (installed) return;
    installed = true;
    env.events.addEventListener("vnk:event", (e) => {
      const detail = (e as CustomEvent<{ event: string; payload: unknown }>).detail;
      for (const h of handlers.get(detail?.event) ?? []) h(detail.payload);
    });
  };

  /** The ready handshake; sent once per page. */
  const connect = (): Promise<void> => {
    install();
    ready ??= post(env, "/_ipc/ready", {}).then(
      () => undefined,
      (err: unknown) => {
        ready = null;
        toError(err);
      },
    );
    return ready;
  };

  /** Subscribes to one native event; resolves with the function that ends it. */
  const listen = async (event: string, handler: Handler): Promise<() => Promise<void>> => {
    install();
    const set = handlers.get(event) ?? new Set<Handler>();
    handlers.set(event, set);
    set.add(handler);
    let id: unknown;
    try {
      id = await invokeShell(env, "event.listen", { event });
      await connect();
    } catch (err) {
      set.delete(handler);
      throw err;
    }
    let ended = false;
    return async () => {
      if (ended) return;
      ended = true;
      set.delete(handler);
      await invokeShell(env, "event.unlisten", { event, id }).catch(() => undefined);
    };
  };

  /** `listen` for as long as the returned function is not called (it may be called before the listening starts). */
  const subscribe = (event: string, handler: Handler): (() => void) => {
    let stopped = false;
    let end: (() => Promise<void>) | null = null;
    listen(event, handler)
      .then((stop) => {
        if (stopped) void stop();
        else end = stop;
      })
      .catch(() => undefined);
    return () => {
      stopped = true;
      void end?.();
    };
  };

  return { connect, listen, subscribe };
}
