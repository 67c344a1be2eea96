// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { createFakeNative, decodeHeader, type FakeConfig } from "../../../test-support/fake-native.mjs";
import { createNativeBridge, pickPreviewFace, quotedFamilies, revealLabelFor, splitStemPair, type BridgeEnv } from "./bridge";
import { encodeHeader } from "./transport";

class FakeFontFace {
  static made: FakeFontFace[] = [];
  /** Faces whose data starts with 0xfe load only once this settles. */
  static gate: Promise<void> = Promise.resolve();
  constructor(public family: string, public data: ArrayBuffer, public desc: FontFaceDescriptors = {}) {
    FakeFontFace.made.push(this);
  }
  async load() {
    const first = new Uint8Array(this.data)[0];
    if (first === 0xfe) await FakeFontFace.gate;
    if (first === 0xff) throw new Error("bad font");
    return this;
  }
}

type Fetch = BridgeEnv["fetch"];
function setup(config: FakeConfig = {}, over: Partial<BridgeEnv> = {}, wrapFetch: (fetch: Fetch) => Fetch = (f) => f) {
  const events = new EventTarget();
  const native = createFakeNative({
    ...config,
    dispatch: (event, payload) => events.dispatchEvent(new CustomEvent("vnk:event", { detail: { event, payload } })),
  });
  const added: FakeFontFace[] = [];
  const loads: [string, string | undefined][] = [];
  FakeFontFace.made = [];
  const bridge = createNativeBridge({
    desktop: true,
    fetch: wrapFetch(native.fetch),
    events,
    userAgent: "X11; Linux",
    fonts: { add: (f: FontFace) => added.push(f as unknown as FakeFontFace), load: async (f, t) => loads.push([f, t]) },
    FontFace: FakeFontFace as unknown as BridgeEnv["FontFace"],
    ...over,
  });
  const calls = (name: string) => native.state.calls.filter((c) => c.name === name);
  return { bridge, native, events, added, loads, calls };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe("header encoding", () => {
  it.each([
    ["line feed", "a\nb", "a%0Ab"],
    ["Khmer", "ក", "%E1%9E%80"],
    ["percent sign", "100%", "100%25"],
    ["plus stays encoded", "a+b c", "a%2Bb%20c"],
    ["unreserved marks", "-_.!~*'()", "-_.!~*'()"],
  ])("%s", (_name, value, encoded) => {
    expect(encodeHeader(value)).toBe(encoded);
    expect(decodeHeader(encoded)).toBe(value);
  });

  it("a transcript with line feeds, Khmer and % reaches the native side intact", async () => {
    const { bridge, calls } = setup();
    const transcript = "ស្រឡាញ់ 100%\nខ្ញុំ";
    const samples = new Float32Array([0.5, -1, 0.25]);
    const words = await bridge.alignLyrics(samples, transcript);
    const [call] = calls("align");
    expect(call?.headers?.["x-text"]).toBe("%E1%9E%9F%E1%9F%92%E1%9E%9A%E1%9E%A1%E1%9E%B6%E1%9E%89%E1%9F%8B%20100%25%0A%E1%9E%81%E1%9F%92%E1%9E%89%E1%9E%BB%E1%9F%86");
    expect(call?.size).toBe(12);
    expect(words.map((w) => w.text)).toEqual(["ស្រឡាញ់", "100%", "ខ្ញុំ"]);
  });
});

describe("guarded commands outside the desktop app", () => {
  it.each(["alignLyrics", "romanizeWords", "separateVocals", "readProject", "writeProject", "saveDownload"] as const)(
    "%s raises before sending anything",
    async (op) => {
      const { bridge, native } = setup({}, { desktop: false });
      const fn = bridge[op] as (...a: unknown[]) => Promise<unknown>;
      await expect(fn(new Float32Array(1), "x")).rejects.toThrow("This needs the Vornaki desktop app");
      expect(native.state.calls).toHaveLength(0);
    },
  );
  it("fonts, opened files and the font list quietly do nothing", async () => {
    const { bridge, native } = setup({}, { desktop: false });
    expect(await bridge.listSystemFonts()).toEqual([]);
    expect(await bridge.loadPreviewFace("Any")).toBeNull();
    await bridge.loadInstalledFamily("Any");
    const cb = vi.fn();
    bridge.watchOpenedFiles(cb)();
    await flush();
    expect(cb).not.toHaveBeenCalled();
    expect(native.state.calls).toHaveLength(0);
    expect(() => bridge.requireDesktop()).toThrow("This needs the Vornaki desktop app");
  });
});

describe("replies and rejections", () => {
  it.each([
    ["romanize", { romanize: "boom" }, "boom"],
    ["write_project", {}, "Vornaki projects end in .vnk"],
  ])("%s rejects with the native text unchanged", async (_cmd, errors, text) => {
    const { bridge } = setup({ errors });
    const op = _cmd === "romanize" ? bridge.romanizeWords(["a"]) : bridge.writeProject("/a/b.txt", new Uint8Array([1]));
    await expect(op).rejects.toThrow(text);
  });
  it("an unknown command rejects with its text", async () => {
    const { bridge } = setup();
    await expect(bridge.invokeCommand("nope")).rejects.toThrow("Command nope not found");
  });
  it("romanize returns the list in order; save_download the path; write then read round-trips", async () => {
    const { bridge, native } = setup();
    expect(await bridge.romanizeWords(["ក", "ខ"])).toEqual(["r:ក", "r:ខ"]);
    expect(await bridge.saveDownload("សួស្តី 1%.wav", new Blob([new Uint8Array([7])]))).toBe("/home/user/Downloads/សួស្តី 1%.wav");
    await bridge.writeProject("/tmp/ក.vnk", new Uint8Array([1, 2]));
    expect([...native.state.files.get("/tmp/ក.vnk")!]).toEqual([1, 2]);
    expect([...new Uint8Array(await bridge.readProject("/tmp/ក.vnk"))]).toEqual([1, 2]);
  });
  it("raw bodies go as bytes, never as a Blob", async () => {
    const seen: unknown[] = [];
    const native = createFakeNative();
    const { bridge } = setup({}, { fetch: (async (u: string, init: RequestInit) => (seen.push(init.body), native.fetch(u, init))) as typeof fetch });
    await bridge.saveDownload("a.wav", new Blob([new Uint8Array([1])]));
    await bridge.separateVocals(new Blob([new Uint8Array([1])]));
    expect(seen.every((b) => b instanceof Uint8Array || b instanceof ArrayBuffer)).toBe(true);
  });
});

describe("separate", () => {
  const pair = (n: number, a: number[], rest: number[]) => {
    const buf = new Uint8Array([0, 0, 0, 0, ...a, ...rest]);
    new DataView(buf.buffer).setUint32(0, n, true);
    return buf.buffer;
  };
  it.each([
    ["N = 0", pair(0, [], [1, 2, 3]), [], [1, 2, 3]],
    ["N = 2", pair(2, [9, 8], [1]), [9, 8], [1]],
    ["no vocals", pair(1, [5], []), [5], []],
  ])("%s", async (_name, reply, inst, voc) => {
    const stems = splitStemPair(reply);
    expect(stems.instrumental.type).toBe("audio/wav");
    expect(stems.vocals.type).toBe("audio/wav");
    expect([...new Uint8Array(await stems.instrumental.arrayBuffer())]).toEqual(inst);
    expect([...new Uint8Array(await stems.vocals.arrayBuffer())]).toEqual(voc);
  });
  it("reports progress while it runs and ends the subscription after", async () => {
    const { bridge, native } = setup({ stems: { accompaniment: new Uint8Array(0), vocals: new Uint8Array([4, 5]) } });
    const progress = vi.fn();
    const stems = await bridge.separateVocals(new Blob([new Uint8Array([1])]), progress);
    expect(progress.mock.calls.map((c) => c[0].stage)).toEqual(["model", "decode", "separate", "encode"]);
    expect(stems.instrumental.size).toBe(0);
    expect(native.state.listeners.size).toBe(0);
  });
  it("runs one separation at a time: each hears only its own progress", async () => {
    const { bridge, native, calls } = setup();
    const first = vi.fn();
    const second = vi.fn();
    const both = [bridge.separateVocals(new Blob([new Uint8Array([1])]), first), bridge.separateVocals(new Blob([new Uint8Array([2])]), second)];
    await Promise.all(both);
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([4, 4]);
    expect(calls("separate")).toHaveLength(2);
    expect(native.state.listeners.size).toBe(0);
  });

  it("ends the subscription when the separation fails", async () => {
    const { bridge, native } = setup({ errors: { separate: "Separation cancelled" } });
    await expect(bridge.separateVocals(new Blob([]), () => undefined)).rejects.toThrow("Separation cancelled");
    expect(native.state.listeners.size).toBe(0);
  });
});

describe("opened files", () => {
  it("delivers queued paths at once, skips empty lists, and calls again on each vnk-opened", async () => {
    const { bridge, native, calls } = setup({ opened: ["/a.vnk", "/b.vnk"] });
    const cb = vi.fn();
    const stop = bridge.watchOpenedFiles(cb);
    await flush();
    await flush();
    expect(cb).toHaveBeenCalledWith(["/a.vnk", "/b.vnk"]);
    native.state.opened.push("/c.vnk");
    native.emit("vnk-opened", null);
    native.emit("vnk-opened", null);
    await flush();
    expect(calls("opened_files")).toHaveLength(3);
    expect(cb.mock.calls).toEqual([[["/a.vnk", "/b.vnk"]], [["/c.vnk"]]]);
    stop();
    await flush();
    expect(native.state.listeners.size).toBe(0);
  });
  it.each([
    ["the watcher that took over", true],
    ["the next watcher, when none listens meanwhile", false],
  ])("a list asked for before a stop is handed to %s", async (_name, restartFirst) => {
    // The first ask is answered (the native queue already emptied) only when the test says so.
    let answer!: () => void;
    const answered = new Promise<void>((r) => (answer = r));
    let asks = 0;
    const { bridge, native } = setup({ opened: ["/launch.vnk"] }, {}, (fetch) => async (...args) => {
      const reply = await fetch(...args);
      if (String(args[0]).endsWith("/opened_files") && ++asks === 1) await answered;
      return reply;
    });
    const first = vi.fn();
    const stop = bridge.watchOpenedFiles(first);
    await vi.waitFor(() => expect(asks).toBe(1));
    expect(native.state.opened).toEqual([]);
    stop();
    const second = vi.fn();
    if (restartFirst) bridge.watchOpenedFiles(second);
    answer();
    await flush();
    if (!restartFirst) bridge.watchOpenedFiles(second);
    await flush();
    await flush();
    expect(first).not.toHaveBeenCalled();
    expect(second.mock.calls).toEqual([[["/launch.vnk"]]]);
  });

  it("a stop before the subscription is established still ends it", async () => {
    const { bridge, native } = setup();
    bridge.watchOpenedFiles(() => undefined)();
    await flush();
    await flush();
    expect(native.state.listeners.size).toBe(0);
  });
});

describe("quitting", () => {
  it("on vnk-quit writes what is pending first, then tells the shell to quit", async () => {
    const { bridge, native, calls } = setup();
    let finish!: () => void;
    const before = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const stop = bridge.whenQuitting(before);
    await flush();
    await flush();
    expect([...native.state.listeners.values()]).toEqual(["vnk-quit"]);
    native.emit("vnk-quit", null);
    await flush();
    expect([before.mock.calls.length, calls("app.quit").length]).toEqual([1, 0]);
    finish();
    await flush();
    expect([calls("app.quit").length, native.state.quit]).toEqual([1, true]);
    stop();
    await flush();
    expect(native.state.listeners.size).toBe(0);
  });

  it("a failed write still quits", async () => {
    const { bridge, native } = setup();
    bridge.whenQuitting(async () => Promise.reject(new Error("full")));
    await flush();
    await flush();
    native.emit("vnk-quit", null);
    await flush();
    expect(native.state.quit).toBe(true);
  });
});

describe("fonts", () => {
  const fonts = {
    Mixed: [
      { id: 1, weight: 300, italic: false },
      { id: 2, weight: 400, italic: true },
      { id: 3, weight: 500, italic: false },
    ],
    Italics: [
      { id: 4, weight: 700, italic: true },
      { id: 5, weight: 500, italic: true },
    ],
    Broken: [
      { id: 6, weight: 400, italic: false, data: new Uint8Array([0xff]) },
      { id: 7, weight: 700, italic: false },
    ],
  };
  it.each([
    ["upright at distance 100, first one wins", fonts.Mixed, 1],
    ["only italic faces", fonts.Italics, 5],
    ["none", [], null],
  ])("pickPreviewFace: %s", (_name, faces, id) => {
    expect(pickPreviewFace(faces)?.id ?? null).toBe(id);
  });

  it("loadInstalledFamily issues one font_faces per family, also when called together", async () => {
    const { bridge, calls, added } = setup({ fonts });
    await Promise.all([bridge.loadInstalledFamily("Mixed"), bridge.loadInstalledFamily("Mixed")]);
    await bridge.loadInstalledFamily("Mixed");
    expect(calls("font_faces")).toHaveLength(1);
    expect(calls("font_data")).toHaveLength(3);
    expect(added.map((f) => [f.family, f.desc.weight, f.desc.style])).toEqual([
      ["Mixed", "300", "normal"],
      ["Mixed", "400", "italic"],
      ["Mixed", "500", "normal"],
    ]);
  });
  it("skips a face that fails to load; a failing command rejects and is not retried", async () => {
    const { bridge, added, calls } = setup({ fonts });
    await bridge.loadInstalledFamily("Broken");
    expect(added.map((f) => f.desc.weight)).toEqual(["700"]);
    await expect(bridge.loadInstalledFamily("Gone")).rejects.toThrow("unknown font");
    await expect(bridge.loadInstalledFamily("Gone")).rejects.toThrow("unknown font");
    expect(calls("font_faces").filter((c) => c.args?.family === "Gone")).toHaveLength(1);
  });
  it("a failing face file rejects the load only after every other face has settled", async () => {
    let release = () => {};
    FakeFontFace.gate = new Promise<void>((r) => (release = r));
    const { bridge, added } = setup({
      fonts: {
        Half: [
          { id: 20, weight: 400, italic: false, data: new Uint8Array([0xfe]) },
          { id: 21, weight: 700, italic: false, gone: true },
        ],
      },
    });
    let outcome: string | null = null;
    const load = bridge.loadInstalledFamily("Half").then(
      () => (outcome = "resolved"),
      (e: Error) => (outcome = e.message),
    );
    for (let i = 0; i < 5; i++) await flush();
    expect(outcome).toBeNull();
    expect(added).toHaveLength(0);
    release();
    await load;
    expect(outcome).toBe("unknown font");
    expect(added.map((f) => f.desc.weight)).toEqual(["400"]);
    FakeFontFace.gate = Promise.resolve();
  });
  it("loadPreviewFace registers vnk-preview-<family> once and gives null on failure", async () => {
    const { bridge, added, calls } = setup({ fonts });
    expect(await bridge.loadPreviewFace("Mixed")).toBe("vnk-preview-Mixed");
    expect(await bridge.loadPreviewFace("Mixed")).toBe("vnk-preview-Mixed");
    expect(added.map((f) => f.family)).toEqual(["vnk-preview-Mixed"]);
    expect(calls("font_data").map((c) => c.args?.id)).toEqual([1]);
    expect(await bridge.loadPreviewFace("Gone")).toBeNull();
  });
  it("ensureFonts loads the installed families the font names, then asks the font set", async () => {
    const { bridge, calls, loads } = setup({ fonts });
    await bridge.ensureFonts(`600 54px "Mixed", "Kantumruy Pro", sans-serif`);
    expect(calls("system_fonts")).toHaveLength(1);
    expect(calls("font_faces").map((c) => c.args?.family)).toEqual(["Mixed"]);
    expect(loads).toEqual([[`600 54px "Mixed", "Kantumruy Pro", sans-serif`, "ក Aa"]]);
    await bridge.ensureFonts(`700 20px "Italics"`, "x");
    expect(calls("system_fonts")).toHaveLength(1);
  });
  it("ensureFonts ignores a failing font set and a failing font list", async () => {
    const { bridge } = setup(
      { errors: { system_fonts: "no fonts" } },
      { fonts: { add: () => undefined, load: () => Promise.reject(new Error("x")) } },
    );
    await expect(bridge.ensureFonts(`12px "A"`)).resolves.toBeUndefined();
    expect(await bridge.cachedSystemFonts()).toEqual([]);
  });
  it("quotedFamilies", () => {
    expect(quotedFamilies(`italic 700 30px "Figtree Variable", "Kantumruy Pro", sans-serif`)).toEqual(["Figtree Variable", "Kantumruy Pro"]);
  });
});

describe("shell commands", () => {
  it.each([
    ["Mozilla/5.0 (Windows NT 10.0)", "Show in Explorer"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", "Show in Finder"],
    ["Mozilla/5.0 (X11; Linux x86_64)", "Show in folder"],
  ])("revealLabel for %s", (ua, label) => {
    expect(revealLabelFor(ua)).toBe(label);
  });
  it("reveal, title and dialogs reach the shell", async () => {
    const { bridge, native } = setup({ dialogs: { open: "/x.vnk", save: null } });
    await bridge.revealInFolder(["/a", "/b"]);
    await bridge.revealInFolder("/c");
    expect(native.state.revealed).toEqual(["/a", "/b", "/c"]);
    await bridge.setWindowTitle("ស្រឡាញ់ — Vornaki");
    expect(native.state.title).toBe("ស្រឡាញ់ — Vornaki");
    expect(await bridge.openDialog({ filters: [{ name: "Vornaki Project", extensions: ["vnk"] }] })).toBe("/x.vnk");
    expect(await bridge.saveDialog({})).toBeNull();
  });
  it("events arrive only after the ready handshake and only while listened to", async () => {
    const { bridge, native } = setup();
    const seen: unknown[] = [];
    expect(native.emit("separate-progress", 1)).toBe(false);
    const stop = await bridge.listen("separate-progress", (p) => seen.push(p));
    expect(native.state.ready).toBe(true);
    native.emit("separate-progress", { stage: "decode", progress: 0 });
    await stop();
    expect(native.emit("separate-progress", 2)).toBe(false);
    expect(seen).toEqual([{ stage: "decode", progress: 0 }]);
  });
});
