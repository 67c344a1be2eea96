// NativeBridge: the page's one set of wrappers around the native commands,
// plus the font supply that depends on them. Every other module calls these,
// never the transport directly.
import { PREVIEW_PREFIX } from "../fonts/families";
import { createEvents, invokeCommand, invokeShell, type CommandRequest, type TransportEnv } from "./transport";

export const DESKTOP_ONLY = "This needs the Vornaki desktop app";

export interface Word {
  text: string;
  start: number;
  end: number;
}
export interface Face {
  id: number;
  weight: number;
  italic: boolean;
}
export interface SeparateProgress {
  stage: "model" | "decode" | "separate" | "encode";
  progress: number;
}
export interface SeparatedStems {
  instrumental: Blob;
  vocals: Blob;
}
export interface DialogFilter {
  name: string;
  extensions: string[];
}

type FontFaceCtor = new (family: string, source: ArrayBuffer, descriptors?: FontFaceDescriptors) => FontFace;
interface FontSet {
  add(face: FontFace): unknown;
  load(font: string, text?: string): Promise<unknown>;
}

export interface BridgeEnv extends TransportEnv {
  desktop: boolean;
  userAgent: string;
  fonts: FontSet | null;
  FontFace: FontFaceCtor | null;
}

/** The reveal-in-file-manager label for a user agent. */
export function revealLabelFor(userAgent: string): string {
  if (userAgent.includes("Windows")) return "Show in Explorer";
  if (userAgent.includes("Mac")) return "Show in Finder";
  return "Show in folder";
}

/** Splits a `separate` reply: u32 LE count N, N bytes of accompaniment, then the vocals. */
export function splitStemPair(reply: ArrayBuffer): SeparatedStems {
  const n = new DataView(reply, 0, 4).getUint32(0, true);
  return {
    instrumental: new Blob([reply.slice(4, 4 + n)], { type: "audio/wav" }),
    vocals: new Blob([reply.slice(4 + n)], { type: "audio/wav" }),
  };
}

/** Every family name a canvas font string names between double quotes. */
export function quotedFamilies(font: string): string[] {
  return [...font.matchAll(/"([^"]*)"/g)].map((m) => m[1]!);
}

/** The preview face of a family: upright faces when any, nearest weight to 400, first on ties. */
export function pickPreviewFace(faces: Face[]): Face | null {
  const upright = faces.filter((f) => !f.italic);
  const pool = upright.length > 0 ? upright : faces;
  return [...pool].sort((a, b) => Math.abs(a.weight - 400) - Math.abs(b.weight - 400))[0] ?? null;
}

export function createNativeBridge(env: BridgeEnv) {
  const events = createEvents(env);
  const call = (name: string, req?: CommandRequest) => invokeCommand(env, name, req);
  const requireDesktop = () => {
    if (!env.desktop) throw new Error(DESKTOP_ONLY);
  };
  const guarded = <A extends unknown[], R>(fn: (...args: A) => Promise<R>) =>
    async (...args: A): Promise<R> => {
      requireDesktop();
      return fn(...args);
    };

  const listSystemFonts = async (): Promise<string[]> =>
    env.desktop ? ((await call("system_fonts")) as string[]) : [];

  let systemFonts: Promise<string[]> | null = null;
  const familyLoads = new Map<string, Promise<void>>();
  const previewFaces = new Map<string, Promise<string | null>>();
  let separations: Promise<unknown> = Promise.resolve();
  // Opened documents: the watchers now listening (the last one takes lists
  // that arrive for a stopped one) and the lists no watcher has taken yet.
  const openedWatchers: ((paths: string[]) => void)[] = [];
  const heldOpened: string[] = [];
  const handOver = (paths: string[]) => {
    if (paths.length === 0) return;
    const watcher = openedWatchers[openedWatchers.length - 1];
    if (watcher) watcher(paths);
    else heldOpened.push(...paths);
  };

  const faceFrom = (family: string, data: ArrayBuffer, face: Face) => {
    if (!env.FontFace) throw new Error("FontFace is not available");
    return new env.FontFace(family, data, { weight: String(face.weight), style: face.italic ? "italic" : "normal" });
  };
  const fontData = async (id: number) => (await call("font_data", { args: { id } })) as ArrayBuffer;
  const fontFaces = async (family: string) => (await call("font_faces", { args: { family } })) as Face[];

  const bridge = {
    isDesktop: env.desktop,
    revealLabel: revealLabelFor(env.userAgent),
    requireDesktop,
    invokeCommand: call,
    connect: events.connect,
    listen: events.listen,

    alignLyrics: guarded(async (samples: Float32Array, transcript: string) => {
      const raw = new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength);
      return (await call("align", { raw, headers: { "x-text": transcript } })) as Word[];
    }),

    romanizeWords: guarded(async (words: string[]) => (await call("romanize", { args: { words } })) as string[]),

    // One at a time, as the native side runs them: a separation listens for
    // progress only once the one before ended, so it hears only its own.
    separateVocals: guarded((file: Blob, onProgress?: (p: SeparateProgress) => void) => {
      const run = separations.then(async () => {
        const stop = onProgress
          ? await events.listen("separate-progress", (p) => onProgress(p as SeparateProgress))
          : null;
        try {
          const raw = new Uint8Array(await file.arrayBuffer());
          return splitStemPair((await call("separate", { raw })) as ArrayBuffer);
        } finally {
          await stop?.();
        }
      });
      separations = run.catch(() => undefined);
      return run;
    }),

    cancelSeparation: guarded(async () => {
      await call("cancel_separate");
    }),

    readProject: guarded(async (path: string) => (await call("read_project", { args: { path } })) as ArrayBuffer),

    writeProject: guarded(async (path: string, bytes: Uint8Array | ArrayBuffer) => {
      await call("write_project", { raw: bytes, headers: { "x-path": path } });
    }),

    // The file goes out a part at a time: an exported video is never copied whole.
    saveDownload: guarded(async (name: string, blob: Blob) =>
      (await call("save_download", { raw: blob, headers: { "x-name": name } })) as string),

    /**
     * Delivers opened document paths now and on every `vnk-opened`; returns
     * the stop function. The native side empties its queue on every ask, so
     * a list that comes back after its watcher stopped is handed to the
     * watcher that took over, or kept for the next one.
     */
    watchOpenedFiles(callback: (paths: string[]) => void): () => void {
      if (!env.desktop) return () => undefined;
      let stopped = false;
      const deliver = (paths: string[]) => {
        const all = [...heldOpened.splice(0), ...paths];
        if (all.length > 0) callback(all);
      };
      openedWatchers.push(deliver);
      const take = async () => {
        const paths = (await call("opened_files")) as string[];
        if (!stopped) deliver(paths);
        else handOver(paths);
      };
      take().catch(() => {
        if (!stopped) deliver([]);
      });
      const end = events.subscribe("vnk-opened", () => void take().catch(() => undefined));
      return () => {
        if (stopped) return;
        stopped = true;
        openedWatchers.splice(openedWatchers.indexOf(deliver), 1);
        end();
      };
    },

    /**
     * Answers the window's request to quit (`vnk-quit`: the Quit item, Ctrl+Q,
     * closing the window) once `before` has settled: the app then ends. The
     * native side does not wait for the answer longer than a moment.
     */
    whenQuitting(before: () => Promise<void>): () => void {
      if (!env.desktop) return () => undefined;
      const quit = async () => {
        await before().catch(() => undefined);
        await invokeShell(env, "app.quit");
      };
      return events.subscribe("vnk-quit", () => void quit().catch(() => undefined));
    },

    listSystemFonts,

    async revealInFolder(paths: string | string[]) {
      for (const path of Array.isArray(paths) ? paths : [paths]) await invokeShell(env, "opener.reveal_item_in_dir", { path });
    },

    async setWindowTitle(title: string) {
      await invokeShell(env, "window.set_title", { title });
    },
    openDialog: (opts: { title?: string; multiple?: boolean; directory?: boolean; default_path?: string; filters?: DialogFilter[] }) =>
      invokeShell(env, "dialog.open", opts) as Promise<string | string[] | null>,
    saveDialog: (opts: { title?: string; default_path?: string; filters?: DialogFilter[] }) =>
      invokeShell(env, "dialog.save", opts) as Promise<string | null>,
    async messageDialog(message: string, opts: { title?: string; kind?: "info" | "warning" | "error" } = {}) {
      await invokeShell(env, "dialog.message", { message, ...opts });
    },

    /** Installed family names, asked once per page; a failure gives an empty list. */
    cachedSystemFonts(): Promise<string[]> {
      systemFonts ??= listSystemFonts().catch(() => []);
      return systemFonts;
    },

    /** Registers every face of an installed family (once per family and page). */
    loadInstalledFamily(family: string): Promise<void> {
      if (!env.desktop) return Promise.resolve();
      let load = familyLoads.get(family);
      if (!load) {
        load = (async () => {
          const faces = await fontFaces(family);
          // Every face settles before the load does; then a failed command rejects it.
          const done = await Promise.allSettled(
            faces.map(async (f) => {
              const data = await fontData(f.id);
              try {
                const face = faceFrom(family, data, f);
                await face.load();
                env.fonts?.add(face);
              } catch {
                // A face that does not load is skipped.
              }
            }),
          );
          const failed = done.find((d): d is PromiseRejectedResult => d.status === "rejected");
          if (failed) throw failed.reason;
        })();
        familyLoads.set(family, load);
      }
      return load;
    },

    /** A face of an installed family registered under "vnk-preview-<family>", or null. */
    loadPreviewFace(family: string): Promise<string | null> {
      if (!env.desktop) return Promise.resolve(null);
      let load = previewFaces.get(family);
      if (!load) {
        load = (async () => {
          const pick = pickPreviewFace(await fontFaces(family));
          if (!pick) return null;
          const name = PREVIEW_PREFIX + family;
          const face = faceFrom(name, await fontData(pick.id), pick);
          await face.load();
          env.fonts?.add(face);
          return name;
        })().catch(() => null);
        previewFaces.set(family, load);
      }
      return load;
    },

    /** Settles when the faces a canvas font string needs are loaded or have failed. */
    async ensureFonts(font: string, sample = "ក Aa"): Promise<void> {
      const installed = new Set(await bridge.cachedSystemFonts());
      await Promise.all(quotedFamilies(font).filter((n) => installed.has(n)).map((n) => bridge.loadInstalledFamily(n)));
      try {
        await env.fonts?.load(font, sample);
      } catch {
        // Drawing falls back to the next family of the font string.
      }
    },
  };
  return bridge;
}

export type NativeBridge = ReturnType<typeof createNativeBridge>;
