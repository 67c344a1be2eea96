// The page's half of the wire protocol: commands are POSTs to the page's own
// origin under /_ipc/, events arrive as "vnk:event" CustomEvents on window
// once the page has sent its ready handshake.

export type RawBody = ArrayBuffer | Uint8Array;
export type Reply = unknown;

export interface CommandRequest {
  /** JSON arguments (snake-case keys). */
  args?: Record<string, unknown>;
  /** Raw bytes. Never a Blob: the desktop engine crashes on Blob bodies. */
  raw?: RawBody;
  /** Header values, percent-encoded here. */
  headers?: Record<string, string>;
}

export interface TransportEnv {
  fetch: typeof fetch;
  /** Where "vnk:event" CustomEvents are dispatched (the window). */
  events: EventTarget;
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

async function post(env: TransportEnv, path: string, req: CommandRequest): Promise<Reply> {
  const headers: Record<string, string> = {};
  for (const [k, v] of Object.entries(req.headers ?? {})) headers[k] = encodeHeader(v);
  let body: BodyInit;
  if (req.raw !== undefined) {
    headers["Content-Type"] = "application/octet-stream";
    body = req.raw as BodyInit;
  } else {
    headers["Content-Type"] = "application/json";
    body = JSON.stringify(req.args ?? {});
  }
  const res = await env.fetch(path, { method: "POST", headers, body });
  if (!res.ok) throw new Error(asMessage(await res.text()));
  const type = res.headers.get("content-type") ?? "";
  if (type.startsWith("application/json")) return JSON.parse(await res.text()) as Reply;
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

  return { connect, listen };
}
