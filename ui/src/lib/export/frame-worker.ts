// A frame worker of the video export: it holds a renderer of its own on an
// OffscreenCanvas, loads the faces the style needs, and answers each asked
// frame with a VideoFrame of it (transferred). Several of them draw frames
// side by side while the page's thread feeds the encoder.
import { emptyLevels, levelsAt } from "../audio/levels";
import { KaraokeRenderer } from "../render/renderer";
import type { FrameAsk, FrameReply, FrameWorkerStart } from "./frame-workers";

type Scope = {
  fonts: FontFaceSet;
  postMessage(message: FrameReply, transfer?: Transferable[]): void;
  onmessage: ((event: MessageEvent<FrameWorkerStart | FrameAsk>) => void) | null;
};
const scope = self as unknown as Scope;

let canvas: OffscreenCanvas | null = null;
let renderer: KaraokeRenderer | null = null;
let start: FrameWorkerStart | null = null;
const levels = emptyLevels();

async function begin(m: FrameWorkerStart): Promise<void> {
  for (const f of m.faces) {
    scope.fonts.add(new FontFace(f.family, `url("${f.url}") format("woff2")`, { weight: f.weight, unicodeRange: f.range, style: "normal", display: "swap" }));
  }
  for (const [font, sample] of m.fonts) {
    await scope.fonts.load(font, sample);
    if (!scope.fonts.check(font, sample)) throw new Error(`the face of ${font} did not load`);
  }
  canvas = new OffscreenCanvas(m.scene.width, m.scene.height);
  const ctx = canvas.getContext("2d", { alpha: false });
  if (!ctx) throw new Error("no 2D context");
  renderer = new KaraokeRenderer(ctx);
  renderer.set(m.scene);
  start = m;
}

scope.onmessage = (event) => {
  const m = event.data;
  if (m.kind === "start") {
    begin(m).then(
      () => scope.postMessage({ kind: "ready" }),
      (err: unknown) => scope.postMessage({ kind: "failed", message: err instanceof Error ? err.message : String(err) }),
    );
    return;
  }
  if (!renderer || !canvas || !start) return;
  renderer.draw(m.time, levelsAt(start.scene.analysis, m.time, levels), null);
  const frame = new VideoFrame(canvas, { timestamp: Math.trunc(m.time * 1e6), duration: Math.trunc(m.duration * 1e6) || undefined });
  scope.postMessage({ kind: "frame", index: m.index, frame }, [frame]);
};
