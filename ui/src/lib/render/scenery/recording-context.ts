// A 2D context for tests that records every drawing call with the state it
// was made in (styles, alpha, compositing, transform). It is stricter than a
// real one: non-finite numbers, negative radii and NaN colours throw, so a
// test sees bad input that a browser would silently draw wrong.
import type { Ctx2D } from "../frame";
import type { Surface, SurfaceMaker } from "./surface";

export interface DrawState {
  fillStyle: unknown;
  strokeStyle: unknown;
  globalAlpha: number;
  globalCompositeOperation: string;
  lineWidth: number;
  font: string;
  textAlign: string;
  textBaseline: string;
  transform: [number, number, number, number, number, number];
}

export interface Op {
  name: string;
  args: unknown[];
  state: DrawState;
}

export class FakeGradient {
  readonly stops: [number, string][] = [];
  constructor(readonly kind: "linear" | "radial", readonly args: number[]) {}
  addColorStop(offset: number, color: string): void {
    if (!Number.isFinite(offset) || offset < 0 || offset > 1) throw new RangeError(`stop offset ${offset}`);
    checkColor(color);
    this.stops.push([offset, color]);
  }
}

function checkColor(color: unknown): void {
  if (typeof color === "string" && /NaN|Infinity|undefined/.test(color)) throw new TypeError(`bad colour ${color}`);
}

function finiteArgs(name: string, args: unknown[]): void {
  for (const a of args) if (typeof a === "number" && !Number.isFinite(a)) throw new TypeError(`${name}: non-finite ${a}`);
}

type Matrix = [number, number, number, number, number, number];
const multiply = (m: Matrix, n: Matrix): Matrix => [
  m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1],
  m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
  m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5],
];

const RECORDED = [
  "fillRect", "strokeRect", "clearRect", "fill", "stroke", "fillText", "strokeText", "drawImage", "clip",
  "beginPath", "closePath", "moveTo", "lineTo", "quadraticCurveTo", "bezierCurveTo", "rect", "arc", "ellipse",
  "putImageData",
] as const;

export interface RecordingContext {
  ops: Op[];
  canvas: { width: number; height: number };
}

export class RecordingContext {
  fillStyle: unknown = "#000000";
  strokeStyle: unknown = "#000000";
  globalAlpha = 1;
  globalCompositeOperation = "source-over";
  lineWidth = 1;
  lineCap = "butt";
  lineJoin = "miter";
  font = "10px sans-serif";
  textAlign = "start";
  textBaseline = "alphabetic";
  letterSpacing = "0px";
  shadowColor = "rgba(0, 0, 0, 0)";
  shadowBlur = 0;
  shadowOffsetX = 0;
  shadowOffsetY = 0;
  imageSmoothingEnabled = true;
  imageSmoothingQuality = "low";
  textRendering = "auto";
  transform: Matrix = [1, 0, 0, 1, 0, 0];
  private stack: Record<string, unknown>[] = [];

  constructor(width = 1920, height = 1080) {
    this.ops = [];
    this.canvas = { width, height };
    for (const name of RECORDED) {
      (this as unknown as Record<string, unknown>)[name] = (...args: unknown[]) => {
        finiteArgs(name, args);
        if ((name === "arc" && (args[2] as number) < 0) || (name === "ellipse" && ((args[2] as number) < 0 || (args[3] as number) < 0))) {
          throw new RangeError(`${name}: negative radius`);
        }
        if (name === "fill" || name === "fillRect" || name === "fillText") checkColor(this.fillStyle);
        if (name === "stroke" || name === "strokeRect" || name === "strokeText") checkColor(this.strokeStyle);
        this.record(name, args);
      };
    }
  }

  private record(name: string, args: unknown[]): void {
    this.ops.push({
      name, args,
      state: {
        fillStyle: this.fillStyle, strokeStyle: this.strokeStyle, globalAlpha: this.globalAlpha,
        globalCompositeOperation: this.globalCompositeOperation, lineWidth: this.lineWidth, font: this.font,
        textAlign: this.textAlign, textBaseline: this.textBaseline, transform: [...this.transform] as Matrix,
      },
    });
  }

  private static readonly SAVED = [
    "fillStyle", "strokeStyle", "globalAlpha", "globalCompositeOperation", "lineWidth", "lineCap", "lineJoin", "font",
    "textAlign", "textBaseline", "letterSpacing", "shadowColor", "shadowBlur", "shadowOffsetX", "shadowOffsetY", "transform",
  ] as const;

  save(): void {
    const self = this as unknown as Record<string, unknown>;
    this.stack.push(Object.fromEntries(RecordingContext.SAVED.map((k) => [k, self[k]])));
  }
  restore(): void {
    const s = this.stack.pop();
    if (s) Object.assign(this, s);
  }
  get depth(): number {
    return this.stack.length;
  }
  setTransform(a: number, b: number, c: number, d: number, e: number, f: number): void {
    finiteArgs("setTransform", [a, b, c, d, e, f]);
    this.transform = [a, b, c, d, e, f];
  }
  resetTransform(): void {
    this.transform = [1, 0, 0, 1, 0, 0];
  }
  translate(x: number, y: number): void {
    finiteArgs("translate", [x, y]);
    this.transform = multiply(this.transform, [1, 0, 0, 1, x, y]);
  }
  scale(x: number, y: number): void {
    finiteArgs("scale", [x, y]);
    this.transform = multiply(this.transform, [x, 0, 0, y, 0, 0]);
  }
  rotate(a: number): void {
    finiteArgs("rotate", [a]);
    this.transform = multiply(this.transform, [Math.cos(a), Math.sin(a), -Math.sin(a), Math.cos(a), 0, 0]);
  }
  createLinearGradient(...args: number[]): FakeGradient {
    finiteArgs("createLinearGradient", args);
    return new FakeGradient("linear", args);
  }
  createRadialGradient(...args: number[]): FakeGradient {
    finiteArgs("createRadialGradient", args);
    if (args[2]! < 0 || args[5]! < 0) throw new RangeError("createRadialGradient: negative radius");
    return new FakeGradient("radial", args);
  }
  createPattern(image: unknown, repetition: string): { image: unknown; repetition: string } {
    return { image, repetition };
  }
  measureText(text: string): { width: number } {
    const px = Number(/(\d+(?:\.\d+)?)px/.exec(this.font)?.[1] ?? 10);
    return { width: text.length * px * 0.5 };
  }
  createImageData(width: number, height: number): { data: Uint8ClampedArray; width: number; height: number } {
    return { data: new Uint8ClampedArray(width * height * 4), width, height };
  }
  getImageData(_x: number, _y: number, width: number, height: number): { data: Uint8ClampedArray; width: number; height: number } {
    this.record("getImageData", [_x, _y, width, height]);
    return this.createImageData(width, height);
  }

  /** The recorded calls of one name. */
  calls(name: string): Op[] {
    return this.ops.filter((o) => o.name === name);
  }
  clear(): void {
    this.ops.length = 0;
  }
  get asCtx(): Ctx2D {
    return this as unknown as Ctx2D;
  }
}

/** Surfaces backed by recording contexts; `made` lists them in order. */
export function recordingSurfaces(): { make: SurfaceMaker; made: Surface[] } {
  const made: Surface[] = [];
  const make: SurfaceMaker = (w, h) => {
    const ctx = new RecordingContext(Math.ceil(w), Math.ceil(h));
    const s = { canvas: ctx.canvas as unknown as OffscreenCanvas, ctx: ctx.asCtx };
    made.push(s);
    return s;
  };
  return { make, made };
}
