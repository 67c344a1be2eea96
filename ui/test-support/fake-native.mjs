// A stand-in for the native side of the page's wire protocol: every
// application command, the shell commands the page uses (title, events,
// dialogs, reveal, quit), the ready handshake and both events. Replies and errors
// are configurable per command. Large raw bodies travel in parts as on the
// native side (config.partSize, 2 MiB by default). Used by the unit tests (as
// `fetch`) and by the end-to-end harness (behind its HTTP server).

const STEM_A = new Uint8Array([82, 73, 70, 70]); // "RIFF"

function json(status, value) {
  return { status, contentType: "application/json", body: new TextEncoder().encode(JSON.stringify(value)) };
}
const ok = (value) => json(200, value === undefined ? null : value);
const bytes = (data) => ({ status: 200, contentType: "application/octet-stream", body: data });
const reject = (text) => json(400, text);

function u32le(n) {
  const b = new Uint8Array(4);
  new DataView(b.buffer).setUint32(0, n, true);
  return b;
}
function concat(...parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

/** Reads a percent-encoded header as the native side does (visible ASCII and tab only). */
export function decodeHeader(value) {
  if (value == null || !/^[\x20-\x7e\t]*$/.test(value)) return null;
  try {
    return decodeURIComponent(value);
  } catch {
    return null;
  }
}

export function createFakeNative(config = {}) {
  const state = {
    title: config.title ?? "Vornaki",
    ready: false,
    listeners: new Map(), // id -> event name
    nextListener: 1,
    opened: [...(config.opened ?? [])],
    files: new Map(Object.entries(config.files ?? {})),
    downloads: new Map(),
    revealed: [],
    quit: false,
    calls: [],
    cancelled: 0,
    held: new Map(), // reply id -> {bytes, taken: Set}
    uploads: new Map(), // upload id -> {bytes, received: Set}
  };
  const partSize = config.partSize ?? 2 << 20;
  const partCount = (size) => Math.ceil(size / partSize);
  const partOf = (bytes, i) => bytes.subarray(i * partSize, Math.min(bytes.length, (i + 1) * partSize));
  const newId = () => [...crypto.getRandomValues(new Uint8Array(16))].map((b) => b.toString(16).padStart(2, "0")).join("");
  const ticket = (id, size) => ({ id, size, part_size: partSize, parts: partCount(size) });
  const fonts = config.fonts ?? {}; // family -> [{id, weight, italic, data?}]
  const replies = config.replies ?? {};
  const errors = config.errors ?? {};
  const dialogs = config.dialogs ?? {};
  const dispatch = config.dispatch ?? null; // (event, payload) => void

  function emit(event, payload) {
    if (!state.ready) return false;
    if (![...state.listeners.values()].includes(event)) return false;
    dispatch?.(event, payload);
    return true;
  }

  const needRaw = (req) => (req.json ? "expected a binary body" : null);
  const argError = (cmd, key, args) =>
    args == null || !(key in args)
      ? `invalid args \`${key}\` for command \`${cmd}\`: command ${cmd} missing required key ${key}`
      : null;

  const commands = {
    align(req) {
      const bad = needRaw(req);
      if (bad) return reject(bad);
      const text = decodeHeader(req.headers["x-text"]);
      if (text == null) return reject("missing transcript");
      const words = text.split(/\s+/).filter(Boolean);
      return ok(words.map((w, i) => ({ text: w, start: i * 0.5, end: i * 0.5 + 0.4 })));
    },
    romanize(req) {
      const bad = argError("romanize", "words", req.json);
      if (bad) return reject(bad);
      return ok(req.json.words.map((w) => `r:${w}`));
    },
    separate(req) {
      const bad = needRaw(req);
      if (bad) return reject(bad);
      for (const [stage, progress] of [["model", 0], ["decode", 0], ["separate", 1], ["encode", 1]]) emit("separate-progress", { stage, progress });
      const accompaniment = config.stems?.accompaniment ?? STEM_A;
      const vocals = config.stems?.vocals ?? req.raw;
      return bytes(concat(u32le(accompaniment.length), accompaniment, vocals));
    },
    cancel_separate() {
      state.cancelled++;
      return ok(null);
    },
    system_fonts: () => ok(Object.keys(fonts)),
    font_faces(req) {
      const bad = argError("font_faces", "family", req.json);
      if (bad) return reject(bad);
      const faces = fonts[req.json.family];
      if (!faces) return reject("unknown font");
      return ok(faces.map(({ id, weight, italic }) => ({ id, weight, italic })));
    },
    font_data(req) {
      const bad = argError("font_data", "id", req.json);
      if (bad) return reject(bad);
      const face = Object.values(fonts).flat().find((f) => f.id === req.json.id);
      if (!face || face.gone) return reject("unknown font");
      return bytes(face.data ?? new Uint8Array([0, 1, 0, 0]));
    },
    read_project(req) {
      const bad = argError("read_project", "path", req.json);
      if (bad) return reject(bad);
      const data = state.files.get(req.json.path);
      if (!data) return reject(`No such file or directory (os error 2)`);
      return bytes(data);
    },
    write_project(req) {
      const bad = needRaw(req);
      if (bad) return reject(bad);
      const path = decodeHeader(req.headers["x-path"]);
      if (!path) return reject("missing path");
      if (!path.toLowerCase().endsWith(".vnk")) return reject("Vornaki projects end in .vnk");
      state.files.set(path, req.raw);
      return ok(null);
    },
    opened_files() {
      const paths = state.opened;
      state.opened = [];
      return ok(paths);
    },
    save_download(req) {
      const bad = needRaw(req);
      if (bad) return reject(bad);
      const name = decodeHeader(req.headers["x-name"]);
      if (!name) return reject("missing file name");
      if (name.includes("/") || name === "." || name === "..") return reject("bad file name");
      const path = `/home/user/Downloads/${name}`;
      state.downloads.set(path, req.raw);
      return ok(path);
    },
  };

  const shell = {
    "window.set_title": (args) => ((state.title = String(args.title)), null),
    "window.title": () => state.title,
    "window.inner_size": () => ({ width: 1440, height: 900 }),
    "window.is_maximized": () => false,
    "window.is_minimized": () => false,
    "window.is_fullscreen": () => false,
    "window.is_focused": () => true,
    "window.is_visible": () => true,
    "window.scale_factor": () => 1,
    "window.toggle_maximize": () => null,
    "event.listen": (args) => {
      const id = state.nextListener++;
      state.listeners.set(id, String(args.event));
      return id;
    },
    "event.unlisten": (args) => (state.listeners.delete(args.id), null),
    "dialog.open": (args) => (typeof dialogs.open === "function" ? dialogs.open(args) : dialogs.open ?? null),
    "dialog.save": (args) => (typeof dialogs.save === "function" ? dialogs.save(args) : dialogs.save ?? null),
    "dialog.message": () => null,
    "opener.reveal_item_in_dir": (args) => (state.revealed.push(args.path), null),
    "opener.open_url": (args) => {
      if (!/^https:\/\/([a-z0-9-]+\.)?vornaki\.org\/|^https:\/\/vornaki\.app\//.test(args.url))
        throw new Error(`url not allowed by the opener scope: ${args.url}`);
      return null;
    },
    "app.version": () => "0.1.0",
    "app.name": () => "Vornaki",
    "app.identifier": () => "app.vornaki.Vornaki",
    "app.quit": () => ((state.quit = true), null),
  };

  /** Answers one request: {path, headers (lower-case names), contentType, body (Uint8Array)}. */
  function handle({ path, headers = {}, contentType = "", body = new Uint8Array() }) {
    const isJson = contentType.startsWith("application/json");
    let args = null;
    if (isJson) {
      try {
        args = body.length ? JSON.parse(new TextDecoder().decode(body)) : {};
      } catch {
        return reject("invalid JSON body");
      }
    }
    const req = { json: isJson ? args : null, raw: isJson ? null : body, headers };
    const part = /^\/_ipc\/(part|upload)\/([0-9a-f]{32})\/(\d+)$/.exec(path);
    if (part) {
      const [, kind, id, index] = part;
      const i = Number(index);
      if (kind === "part") {
        const held = state.held.get(id);
        if (!held || i >= partCount(held.bytes.length) || held.taken.has(i)) return json(404, "no such reply part");
        held.taken.add(i);
        if (held.taken.size === partCount(held.bytes.length)) state.held.delete(id);
        return bytes(partOf(held.bytes, i));
      }
      const up = state.uploads.get(id);
      if (!up) return json(404, "no such upload");
      if (i >= partCount(up.bytes.length) || up.received.has(i) || body.length !== partOf(up.bytes, i).length)
        return reject("bad upload part");
      up.bytes.set(body, i * partSize);
      up.received.add(i);
      return ok(null);
    }
    if (path === "/_ipc/upload") {
      if (!Number.isInteger(args?.size) || args.size < 0) return reject("missing size");
      const id = newId();
      state.uploads.set(id, { bytes: new Uint8Array(args.size), received: new Set() });
      return ok(ticket(id, args.size));
    }
    if (headers["x-vnk-upload"] !== undefined) {
      const up = state.uploads.get(headers["x-vnk-upload"]);
      state.uploads.delete(headers["x-vnk-upload"]);
      if (!up) return reject("no such upload");
      if (up.received.size !== partCount(up.bytes.length)) return reject("the request body is incomplete");
      req.raw = up.bytes;
      body = up.bytes;
    }
    const r = answer(path, req, args, body, headers);
    if (headers["x-vnk-parts"] === "1" && r.contentType === "application/octet-stream" && r.body.length > partSize) {
      const id = newId();
      state.held.set(id, { bytes: r.body, taken: new Set() });
      return { status: 200, contentType: "application/vnd.vnk.parts+json", body: new TextEncoder().encode(JSON.stringify(ticket(id, r.body.length))) };
    }
    return r;
  }

  function answer(path, req, args, body, headers) {
    if (path === "/_ipc/ready") {
      state.ready = true;
      state.calls.push({ kind: "ready", name: "ready" });
      return ok(null);
    }
    const m = /^\/_ipc\/(cmd|shell)\/(.+)$/.exec(path);
    if (!m) return json(404, `no such path ${path}`);
    const [, kind, name] = m;
    state.calls.push({ kind, name, args, headers, size: body.length });
    if (errors[name] !== undefined) return reject(errors[name]);
    if (kind === "cmd") {
      const run = commands[name];
      if (!run) return reject(`Command ${name} not found`);
      if (replies[name] !== undefined) {
        const r = typeof replies[name] === "function" ? replies[name](req) : replies[name];
        return r instanceof Uint8Array ? bytes(r) : ok(r);
      }
      return run(req);
    }
    const fn = shell[name];
    if (!fn) return json(403, `${name} not allowed on window main`);
    try {
      return ok(replies[name] !== undefined ? replies[name] : fn(args ?? {}));
    } catch (err) {
      return reject(err.message);
    }
  }

  /** A `fetch` that answers same-origin /_ipc/ requests from this fake. */
  async function fetchImpl(input, init = {}) {
    const url = new URL(typeof input === "string" ? input : input.url, "http://127.0.0.1/");
    const headers = {};
    new Headers(init.headers ?? {}).forEach((v, k) => (headers[k] = v));
    const b = init.body;
    if (b != null && !(b instanceof ArrayBuffer) && !ArrayBuffer.isView(b) && typeof b !== "string")
      throw new Error("the page sent a body that is neither bytes nor text");
    const body =
      b == null ? new Uint8Array()
      : typeof b === "string" ? new TextEncoder().encode(b)
      : b instanceof ArrayBuffer ? new Uint8Array(b.slice(0))
      : new Uint8Array(b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength));
    const r = handle({ path: url.pathname, headers, contentType: headers["content-type"] ?? "", body });
    return new Response(r.body, { status: r.status, headers: { "Content-Type": r.contentType } });
  }

  // `errors` and `replies` stay live: a check may set or delete one while the page runs.
  return { state, handle, emit, fetch: fetchImpl, errors, replies };
}
