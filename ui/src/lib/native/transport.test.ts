// @vitest-environment node
import { describe, expect, it } from "vitest";
import { createFakeNative, type FakeConfig } from "../../../test-support/fake-native.mjs";
import { inParallel, invokeCommand, PARTS_IN_FLIGHT, type TransportEnv } from "./transport";

const PART = 8;

interface Seen {
  path: string;
  headers: Record<string, string>;
  size: number;
  body: unknown;
}

function setup(config: FakeConfig = {}) {
  const native = createFakeNative({ partSize: PART, ...config });
  const seen: Seen[] = [];
  const recording = (async (input: string, init: RequestInit = {}) => {
    const headers: Record<string, string> = {};
    new Headers(init.headers ?? {}).forEach((v, k) => (headers[k] = v));
    const b = init.body as Uint8Array | string | undefined;
    seen.push({ path: input, headers, size: b == null ? 0 : typeof b === "string" ? b.length : b.byteLength, body: b });
    return native.fetch(input, init);
  }) as typeof fetch;
  const env: TransportEnv = { fetch: recording, events: new EventTarget(), splitAbove: PART };
  return { native, env, seen };
}

const pattern = (n: number) => Uint8Array.from({ length: n }, (_, i) => (i * 7 + 3) & 255);
const paths = (seen: Seen[], prefix: string) => seen.filter((s) => s.path.startsWith(prefix));

describe("large bodies in parts", () => {
  // Sizes around the part size: nothing, one byte, exactly one part, one part and a byte, several parts.
  it.each([0, 1, PART, PART + 1, 3 * PART, 5 * PART + 3])("a %i-byte reply arrives whole and byte-exact", async (size) => {
    const { native, env, seen } = setup({ files: { "/a.vnk": pattern(size) } });
    const reply = (await invokeCommand(env, "read_project", { args: { path: "/a.vnk" } })) as ArrayBuffer;
    expect(new Uint8Array(reply)).toEqual(pattern(size));
    const parts = paths(seen, "/_ipc/part/");
    expect(parts.length).toBe(size > PART ? Math.ceil(size / PART) : 0);
    expect(native.state.held.size).toBe(0);
  });

  // Bytes, or a Blob that may only be read a part at a time (never whole).
  const SIZES = [1, PART, PART + 1, 4 * PART, 4 * PART + 1];
  it.each([...SIZES.map((n) => ["bytes", n] as const), ...SIZES.map((n) => ["Blob", n] as const)])("a request body of %s, %i bytes, reaches the command byte-exact", async (kind, size) => {
    const { native, env, seen } = setup();
    const reads: number[] = [];
    class PartReadBlob extends Blob {
      override slice(start?: number, end?: number) {
        const part = super.slice(start, end);
        reads.push(part.size);
        return part;
      }
      override arrayBuffer(): Promise<ArrayBuffer> {
        throw new Error("the whole Blob was read");
      }
    }
    const raw = kind === "bytes" ? pattern(size) : new PartReadBlob([pattern(size)]);
    await invokeCommand(env, "write_project", { raw, headers: { "x-path": "/b.vnk" } });
    expect(native.state.files.get("/b.vnk")).toEqual(pattern(size));
    const ups = paths(seen, "/_ipc/upload/");
    expect(ups.length).toBe(size > PART ? Math.ceil(size / PART) : 0);
    expect(ups.every((u) => u.size <= PART)).toBe(true);
    expect(seen.every((s) => !(s.body instanceof Blob))).toBe(true);
    if (kind === "Blob") expect(reads.reduce((a, b) => a + b, 0)).toBe(size);
    const [command] = paths(seen, "/_ipc/cmd/write_project");
    expect(command?.size).toBe(size > PART ? 0 : size);
    expect(native.state.uploads.size).toBe(0);
  });

  it("an ArrayBuffer body and a view into a larger buffer send only their own bytes", async () => {
    const { native, env } = setup();
    const whole = pattern(40);
    await invokeCommand(env, "write_project", { raw: whole.subarray(5, 30), headers: { "x-path": "/v.vnk" } });
    expect(native.state.files.get("/v.vnk")).toEqual(whole.subarray(5, 30));
    await invokeCommand(env, "write_project", { raw: pattern(20).buffer, headers: { "x-path": "/w.vnk" } });
    expect(native.state.files.get("/w.vnk")).toEqual(pattern(20));
  });

  it("a reply part is served once; unknown ids are refused", async () => {
    const { native } = setup({ files: { "/a.vnk": pattern(2 * PART) } });
    const held = native.handle({
      path: "/_ipc/cmd/read_project",
      headers: { "x-vnk-parts": "1" },
      contentType: "application/json",
      body: new TextEncoder().encode(JSON.stringify({ path: "/a.vnk" })),
    });
    expect(held.contentType).toBe("application/vnd.vnk.parts+json");
    const t = JSON.parse(new TextDecoder().decode(held.body));
    expect(t).toMatchObject({ size: 2 * PART, part_size: PART, parts: 2 });
    const get = (id: string, i: number) => native.handle({ path: `/_ipc/part/${id}/${i}` }).status;
    expect(get(t.id, 0)).toBe(200);
    expect(get(t.id, 0)).toBe(404);
    expect(get(t.id, 2)).toBe(404);
    expect(get("0".repeat(32), 1)).toBe(404);
    expect(get(t.id, 1)).toBe(200);
    expect(get(t.id, 1)).toBe(404);
  });

  it("without the page's consent a large reply comes whole", () => {
    const { native } = setup({ files: { "/a.vnk": pattern(3 * PART) } });
    const r = native.handle({ path: "/_ipc/cmd/read_project", contentType: "application/json", body: new TextEncoder().encode('{"path":"/a.vnk"}') });
    expect(r.contentType).toBe("application/octet-stream");
    expect(r.body).toEqual(pattern(3 * PART));
  });

  it("a failing part fails the command with the native text", async () => {
    const { env } = setup({ files: { "/a.vnk": pattern(3 * PART) } });
    const failing: TransportEnv = {
      ...env,
      fetch: (async (input: string, init?: RequestInit) =>
        input.endsWith("/1")
          ? new Response(JSON.stringify("no such reply part"), { status: 404, headers: { "Content-Type": "application/json" } })
          : env.fetch(input, init)) as typeof fetch,
    };
    await expect(invokeCommand(failing, "read_project", { args: { path: "/a.vnk" } })).rejects.toThrow("no such reply part");
  });

  it("a command naming an unknown upload is rejected", () => {
    const { native } = setup();
    const r = native.handle({ path: "/_ipc/cmd/write_project", headers: { "x-vnk-upload": "f".repeat(32), "x-path": "/c.vnk" }, contentType: "application/octet-stream" });
    expect(r.status).toBe(400);
    expect(JSON.parse(new TextDecoder().decode(r.body))).toBe("no such upload");
  });
});

describe("inParallel", () => {
  it("runs every index once, never more than the limit at a time", async () => {
    let running = 0;
    let peak = 0;
    const done: number[] = [];
    await inParallel(20, PARTS_IN_FLIGHT, async (i) => {
      running++;
      peak = Math.max(peak, running);
      await new Promise((r) => setTimeout(r, (i * 7) % 5));
      done.push(i);
      running--;
    });
    expect(done.sort((a, b) => a - b)).toEqual([...Array(20).keys()]);
    expect(peak).toBe(PARTS_IN_FLIGHT);
  });

  it("stops starting new work after a failure", async () => {
    const started: number[] = [];
    await expect(
      inParallel(50, 2, async (i) => {
        started.push(i);
        if (i === 1) throw new Error("part 1 failed");
        await new Promise((r) => setTimeout(r, 1));
      }),
    ).rejects.toThrow("part 1 failed");
    await new Promise((r) => setTimeout(r, 20));
    expect(started.length).toBeLessThan(5);
  });
});
