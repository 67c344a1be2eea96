// Serves the built page on 127.0.0.1 with the fake native side answering
// under /_ipc/, the way the desktop shell serves vnk://app.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { createFakeNative } from "../test-support/fake-native.mjs";

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript", ".css": "text/css",
  ".json": "application/json", ".svg": "image/svg+xml", ".png": "image/png", ".woff2": "font/woff2",
  ".woff": "font/woff", ".wasm": "application/wasm", ".txt": "text/plain",
};

export async function serve(dist, config = {}) {
  const native = createFakeNative(config);
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname.startsWith("/_ipc/")) {
      const chunks = [];
      for await (const c of req) chunks.push(c);
      if (req.method !== "POST") {
        res.writeHead(405).end();
        return;
      }
      const r = native.handle({
        path: url.pathname,
        headers: Object.fromEntries(Object.entries(req.headers).map(([k, v]) => [k, String(v)])),
        contentType: req.headers["content-type"] ?? "",
        body: new Uint8Array(Buffer.concat(chunks)),
      });
      res.writeHead(r.status, { "Content-Type": r.contentType }).end(Buffer.from(r.body));
      return;
    }
    const rel = normalize(url.pathname === "/" ? "/index.html" : url.pathname).replace(/^(\.\.[/\\])+/, "");
    try {
      const body = await readFile(join(dist, rel));
      res.writeHead(200, { "Content-Type": TYPES[extname(rel)] ?? "application/octet-stream" }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return { native, origin: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) };
}
