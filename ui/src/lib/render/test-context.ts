// A recording stand-in for a canvas 2D context, for unit tests: it keeps the
// drawing state (with save/restore and the transform) and records every
// drawing call with the state it was made in. Text is measured as half the
// font size per character, so widths are known in advance.
import type { Ctx2D, Scene } from "./frame";
import type { LyricLine, Style } from "@/lib/model/schema";
import { defaultStyle } from "@/lib/model/schema";

export interface Call {
  op: string;
  args: unknown[];
  alpha: number;
  fill: unknown;
  stroke: unknown;
  font: string;
  lineWidth: number;
  shadowBlur: number;
  m: [number, number, number, number, number, number];
  clips: number;
  align: string;
}

interface State {
  globalAlpha: number;
  fillStyle: unknown;
  strokeStyle: unknown;
  font: string;
  lineWidth: number;
  lineJoin: string;
  textAlign: string;
  textBaseline: string;
  shadowBlur: number;
  shadowColor: string;
  shadowOffsetX: number;
  shadowOffsetY: number;
  letterSpacing: string;
  globalCompositeOperation: string;
  m: [number, number, number, number, number, number];
  clips: number;
}

const fresh = (): State => ({
  globalAlpha: 1, fillStyle: "#000000", strokeStyle: "#000000", font: "10px sans-serif", lineWidth: 1,
  lineJoin: "miter", textAlign: "start", textBaseline: "alphabetic", shadowBlur: 0, shadowColor: "rgba(0, 0, 0, 0)",
  shadowOffsetX: 0, shadowOffsetY: 0, letterSpacing: "0px", globalCompositeOperation: "source-over",
  m: [1, 0, 0, 1, 0, 0], clips: 0,
});

export class FakeGradient {
  stops: [number, string][] = [];
  constructor(readonly kind: string, readonly args: number[]) {}
  addColorStop(at: number, color: string) {
    this.stops.push([at, color]);
  }
}

export class RecordingContext {
  calls: Call[] = [];
  private s: State = fresh();
  private stack: State[] = [];
  textRendering = "auto";
  canvas: { width: number; height: number };
  /** Fonts that "never load": measured as 0 wide, like a face with no glyphs. */
  zeroWidth = false;

  constructor(width = 1920, height = 1080) {
    this.canvas = { width, height };
  }

  get depth(): number {
    return this.stack.length;
  }

  private rec(op: string, args: unknown[]) {
    const s = this.s;
    this.calls.push({
      op, args, alpha: s.globalAlpha, fill: s.fillStyle, stroke: s.strokeStyle, font: s.font, lineWidth: s.lineWidth,
      shadowBlur: s.shadowBlur, m: [...s.m], clips: s.clips, align: s.textAlign,
    });
  }

  clear(): void {
    this.calls = [];
  }

  ops(op: string): Call[] {
    return this.calls.filter((c) => c.op === op);
  }

  /** The labels drawn by an operation ("fillText", "strokeText"). */
  texts(op = "fillText"): string[] {
    return this.ops(op).map((c) => String(c.args[0]));
  }

  save() {
    this.stack.push({ ...this.s, m: [...this.s.m] });
  }
  restore() {
    const s = this.stack.pop();
    if (s) this.s = s;
  }
  setTransform(a: number, b: number, c: number, d: number, e: number, f: number) {
    this.s.m = [a, b, c, d, e, f];
  }
  transform(a: number, b: number, c: number, d: number, e: number, f: number) {
    const [A, B, C, D, E, F] = this.s.m;
    this.s.m = [A * a + C * b, B * a + D * b, A * c + C * d, B * c + D * d, A * e + C * f + E, B * e + D * f + F];
  }
  translate(x: number, y: number) {
    this.transform(1, 0, 0, 1, x, y);
  }
  scale(x: number, y: number) {
    this.transform(x, 0, 0, y, 0, 0);
  }
  rotate(r: number) {
    this.transform(Math.cos(r), Math.sin(r), -Math.sin(r), Math.cos(r), 0, 0);
  }
  getTransform() {
    const [a, b, c, d, e, f] = this.s.m;
    return { a, b, c, d, e, f };
  }
  measureText(text: string) {
    const px = Number(/([\d.]+)px/.exec(this.s.font)?.[1] ?? 10);
    const spacing = Number.parseFloat(this.s.letterSpacing) || 0;
    const chars = [...text].length;
    return { width: this.zeroWidth ? 0 : chars * (px * 0.5 + spacing) };
  }
  createLinearGradient(...args: number[]) {
    return new FakeGradient("linear", args);
  }
  createRadialGradient(...args: number[]) {
    return new FakeGradient("radial", args);
  }
  createPattern() {
    return {};
  }
  clip() {
    this.s.clips++;
    this.rec("clip", []);
  }
}

const recorded = [
  "fillRect", "strokeRect", "clearRect", "fillText", "strokeText", "beginPath", "closePath", "rect", "roundRect",
  "arc", "ellipse", "moveTo", "lineTo", "fill", "stroke", "drawImage", "putImageData",
];
for (const op of recorded) {
  (RecordingContext.prototype as unknown as Record<string, unknown>)[op] = function (this: RecordingContext, ...args: unknown[]) {
    (this as unknown as { rec(op: string, args: unknown[]): void }).rec(op, args);
  };
}
const props = [
  "globalAlpha", "fillStyle", "strokeStyle", "font", "lineWidth", "lineJoin", "textAlign", "textBaseline",
  "shadowBlur", "shadowColor", "shadowOffsetX", "shadowOffsetY", "letterSpacing", "globalCompositeOperation",
] as const;
for (const p of props) {
  Object.defineProperty(RecordingContext.prototype, p, {
    get(this: { s: State }) {
      return this.s[p];
    },
    set(this: { s: State }, v: never) {
      (this.s as unknown as Record<string, unknown>)[p] = v;
    },
  });
}

export function recordingContext(width = 1920, height = 1080): RecordingContext & Ctx2D {
  return new RecordingContext(width, height) as RecordingContext & Ctx2D;
}

/** A canvas maker for the renderer's pictures, backed by recording contexts. */
export function recordingCanvas(w: number, h: number) {
  const ctx = recordingContext(w, h);
  return { width: w, height: h, getContext: () => ctx } as unknown as OffscreenCanvas;
}

// Scenes for tests: lines from [text, start, end, roman?] words.

export type WordSpec = [string, number, number, string?];

export function lines(...specs: WordSpec[][]): LyricLine[] {
  return specs.map((words, i) => ({
    id: `l${i}`,
    words: words.map(([text, start, end, roman]) => (roman === undefined ? { text, start, end } : { text, start, end, roman })),
  }));
}

export function testScene(over: Partial<Scene> & { edit?: (s: Style) => void } = {}): Scene {
  const style = over.style ?? defaultStyle();
  // Tests see the lyrics alone unless they ask for more.
  if (!over.style) {
    style.effects.intro = false;
    style.effects.shake = false;
    style.effects.pulse = false;
    style.effects.ambience = false;
    style.effects.particles = false;
    style.text.onlyWhileSinging = false;
    style.visualizer.kind = "none";
  }
  over.edit?.(style);
  return {
    width: 1920, height: 1080, lines: [], title: "", artist: "", duration: 60, analysis: null, image: null,
    mode: "audio", ...over, style,
  };
}
