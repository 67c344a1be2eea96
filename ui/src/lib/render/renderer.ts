// KaraokeRenderer draws one frame of a project's karaoke video at a song
// time onto a 2D context: backdrop, camera, background media, ambience,
// visualizer, effects, the lyric layout with its ball, and the overlays.
// A frame depends only on the scene, the time, the levels and the video
// frame; everything it can keep between frames is kept (see set()).
import type { FrameLevels } from "@/lib/audio/analysis-types";
import type { Style } from "@/lib/model/schema";
import type { Ctx2D, FrameContext, Scene } from "./frame";
import { Scenery } from "./scenery";
import { drawVisualizer } from "./visualizers";
import { lyricFont, romanLineFont } from "./fonts";
import { Ramp, luminance, withAlpha } from "./shared";
import { activeRowAt, visibilityAt, visibilityWindows } from "./text-layout";
import { fontEpoch } from "./text-widths";
import { LineLayouts } from "./line-layouts";
import type { LyricRow, VisWindow } from "./rows";
import { envelopesAt, newEnvelopes } from "./envelopes";
import { identity, type Mat } from "./matrix";
import { Halo, defaultMakeCanvas, type MakeCanvas } from "./halo";
import { buildHops, type Hop, type HopCache } from "./hops";
import { drawRow, rowX, sungFill, type Align } from "./row";
import { anchorY, drawClassic, drawCountdown, drawScroll, drawSingle, drawWord, lineExtra, lineStep } from "./layouts";
import { ballAt, drawBall, type BallPoint } from "./ball";

export interface Placed {
  row: LyricRow | null;
  m: Mat;
  alpha: number;
  anchor: number; // 0 left, 0.5 centre, 1 right
}

export interface RendererOptions {
  scenery?: Scenery;
  makeCanvas?: MakeCanvas;
}

const STILL: FrameLevels = { bars: new Float32Array(64), bass: 0, kick: 0, shake: 0 };

/** Colours and fonts of the current style, worked out once per set(). */
export interface Paint {
  font: string; // lyric font at the lyric size
  romanFont: string;
  bigFont: string; // the single-word layout's size
  romanSpacing: string;
  idle: string;
  idleDim: string;
  romanIdle: string;
  romanIdleDim: string;
  boxColor: string;
  boxText: string;
  glowColor: string;
  glowSolid: string;
  shadowColor: string;
  countdownTrack: string;
  plate: string;
}

export class KaraokeRenderer {
  readonly ctx: Ctx2D;
  readonly scenery: Scenery;
  readonly halo: Halo;
  scene: Scene | null = null;
  u = 1;
  ramp: Ramp = new Ramp(["#000000", "#000000", "#000000"]);
  rows: LyricRow[] = [];
  layoutKey = "";
  vis = 1;
  ball = false;
  /** The rows drawn this frame (the first `placedCount` entries are live). */
  placed: Placed[] = [];
  placedCount = 0;
  paint: Paint | null = null;
  /** The transform lyrics are drawn under this frame (camera and rise). */
  readonly base: Mat = identity();
  readonly frame: FrameContext;
  readonly ballPoint: BallPoint = { x: 0, y: 0, target: null };
  private readonly envelopes = newEnvelopes();
  private readonly fills = new Map<number, CanvasGradient>();
  private palette: readonly string[] | null = null;
  private lines: unknown = null;
  /** Each line's rows and the measured widths, kept under the current layout key and faces. */
  readonly lineLayouts = new LineLayouts();
  private windowList: VisWindow[] | null = [];
  private hopList: Hop[] | null = [];
  private readonly hopCache: HopCache = new WeakMap();

  constructor(ctx: Ctx2D, options: RendererOptions = {}) {
    this.ctx = ctx;
    this.scenery = options.scenery ?? new Scenery();
    this.halo = new Halo(options.makeCanvas ?? defaultMakeCanvas);
    const self = this;
    this.frame = {
      ctx, scene: null as unknown as Scene, style: null as unknown as Style, width: 0, height: 0, u: 1, margin: 0,
      t: 0, k: 0, levels: STILL, bass: 0, kick: 0, shake: 0, backgroundFade: 1, visualizerEnvelope: 1,
      lyricEnvelope: 1, lyricsIn: 0,
      rampAt(p: number, alpha = 1) {
        return self.rampAt(p, alpha);
      },
    };
  }

  get style(): Style {
    return (this.scene as Scene).style;
  }

  /** Installs a scene, refreshing only the caches whose inputs changed. */
  set(scene: Scene): void {
    const previous = this.scene;
    this.scene = scene;
    this.u = Math.min(scene.width, scene.height) / 1080;
    let restyle = !previous || previous.style !== scene.style || previous.width !== scene.width || previous.height !== scene.height;
    if (scene.style.palette !== this.palette) {
      this.palette = scene.style.palette;
      this.ramp = new Ramp(scene.style.palette);
      restyle = true;
    }
    // A new size, text style or set of faces lays every line out again and
    // redraws the kept pictures; new lines lay out only the line records
    // that are new, and keep the pictures of the rest.
    const key = `${this.keyOf(scene)}|${fontEpoch()}`;
    if (key !== this.layoutKey) {
      this.layoutKey = key;
      this.lines = scene.lines;
      this.lineLayouts.clear();
      this.layout();
      restyle = true;
    } else if (scene.lines !== this.lines) {
      this.lines = scene.lines;
      this.layout();
    }
    if (restyle) this.restyle();
    this.scenery.set(scene, previous);
  }

  /** Lays the text out again with the faces loaded now. */
  relayout(): void {
    if (!this.scene) return;
    this.layoutKey = `${this.keyOf(this.scene)}|${fontEpoch()}`;
    this.lineLayouts.clear();
    this.layout();
    this.restyle();
  }

  margin(): number {
    const s = this.scene;
    return s ? Math.max(60 * this.u, 0.075 * s.width) : 0;
  }

  maxLineWidth(): number {
    const s = this.scene;
    if (!s) return 0;
    const { text, visualizer } = s.style;
    let m = text.layout === "duet" ? 0.66 * s.width : s.width - 2 * this.margin();
    const inRing = visualizer.kind === "ring" && text.position === "center" && text.align === "center";
    if (inRing && text.layout !== "classic" && text.layout !== "duet") m = Math.min(m, 800 * this.u * visualizer.size);
    return Math.max(200 * this.u, m);
  }

  rampAt(p: number, alpha = 1): string {
    return this.ramp.at(p, alpha);
  }

  activeRow(t: number): number {
    return activeRowAt(this.rows, t);
  }

  // The pieces of a frame, for the layouts and for tests.
  drawRow(row: LyricRow, y: number, alpha: number, scale: number, t: number, active: boolean, fill: string | CanvasGradient, align?: Align, reveal = false): void {
    drawRow(this, row, y, alpha, scale, t, active, fill, align ?? this.style.text.align, reveal);
  }
  sungFill(t: number): string | CanvasGradient {
    return sungFill(this, t);
  }
  rowX(row: LyricRow, align?: Align): number {
    return rowX(this, row, align ?? this.style.text.align);
  }
  anchorY(): number {
    return anchorY(this);
  }
  lineExtra(): number {
    return lineExtra(this);
  }
  lineStep(): number {
    return lineStep(this);
  }
  drawScroll(t: number, E: number): void {
    drawScroll(this, t, E);
  }
  drawClassic(t: number, E: number, duet: boolean): void {
    drawClassic(this, t, E, duet);
  }
  drawSingle(t: number, E: number, reveal: boolean): void {
    drawSingle(this, t, E, reveal);
  }
  drawWord(t: number, E: number): void {
    drawWord(this, t, E);
  }
  drawCountdown(t: number, row: LyricRow, y: number, align: Align, x?: number): void {
    drawCountdown(this, t, row, y, align, x);
  }
  ballAt(t: number): BallPoint | null {
    return ballAt(this, t, this.ballPoint);
  }
  drawBall(t: number): void {
    drawBall(this, t);
  }

  /** The sung fill's gradient for a drift d, kept by d to a 1/2000 step. */
  gradientFor(d: number): CanvasGradient {
    const key = Math.round(d * 2000);
    let g = this.fills.get(key);
    if (!g) {
      const s = this.scene as Scene;
      const q = key / 2000;
      g = this.ctx.createLinearGradient(this.margin(), 0, s.width - this.margin(), 0);
      g.addColorStop(0, this.rampAt(0.15 + q));
      g.addColorStop(0.55, this.rampAt(0.5 + q));
      g.addColorStop(1, this.rampAt(0.95 + q));
      this.fills.set(key, g);
    }
    return g;
  }

  /** Records a drawn row for the ball; entries are reused from frame to frame. */
  place(row: LyricRow, m: Mat, alpha: number, anchor: number): void {
    let p = this.placed[this.placedCount];
    if (!p) {
      p = { row: null, m: identity(), alpha: 0, anchor: 0 };
      this.placed.push(p);
    }
    p.row = row;
    p.m.a = m.a; p.m.b = m.b; p.m.c = m.c; p.m.d = m.d; p.m.e = m.e; p.m.f = m.f;
    p.alpha = alpha;
    p.anchor = anchor;
    this.placedCount++;
  }

  /** Draws the frame at song time t. */
  draw(t: number, levels: FrameLevels | null | undefined, video: CanvasImageSource | null = null): void {
    const scene = this.scene;
    if (!scene || !this.paint) return;
    if (!Number.isFinite(t)) t = 0;
    const lv = levels ?? STILL;
    const ctx = this.ctx;
    const { style } = scene;
    const { effects, visualizer, text } = style;
    const rows = this.rows;
    const u = this.u;
    const W = scene.width;
    const H = scene.height;
    (ctx as { textRendering?: string }).textRendering = "geometricPrecision";
    const first = rows[0];
    const last = rows[rows.length - 1];
    const env = envelopesAt(this.envelopes, t, scene.duration, first ? first.start : 0, last ? last.end : scene.duration, effects.intro, rows.length > 0);
    this.vis = text.onlyWhileSinging ? visibilityAt(this.windows, t) : 1;
    const bass = (lv.bass || 0) * visualizer.intensity;
    const kick = (lv.kick || 0) * visualizer.intensity;
    const shake = effects.shake ? lv.shake || 0 : 0;
    const k = Math.floor(t * 30);
    const f = this.frame;
    f.scene = scene;
    f.style = style;
    f.width = W;
    f.height = H;
    f.u = u;
    f.margin = this.margin();
    f.t = t;
    f.k = k;
    f.levels = lv;
    f.bass = bass;
    f.kick = kick;
    f.shake = shake;
    f.backgroundFade = env.background;
    f.visualizerEnvelope = env.visualizer;
    f.lyricEnvelope = env.lyrics;
    f.lyricsIn = env.lyricsIn;

    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    this.scenery.backdrop(f);
    // The camera: a slight zoom with the beat and a shake.
    const zoom = (effects.pulse ? 1.01 + 0.035 * bass + 0.02 * kick : 1) + (effects.shake ? 0.01 : 0);
    const cx = W / 2 + Math.sin(2.7 * k) * shake * 6 * u;
    const cy = H / 2 + Math.cos(3.9 * k) * shake * 6 * u;
    const cam = this.base;
    cam.a = zoom; cam.b = 0; cam.c = 0; cam.d = zoom;
    cam.e = cx - zoom * (W / 2);
    cam.f = cy - zoom * (H / 2);
    ctx.setTransform(cam.a, 0, 0, cam.d, cam.e, cam.f);
    this.scenery.media(f, video);
    if (effects.ambience) this.scenery.ambience(f);
    if (effects.particles) this.scenery.particles(f);
    if (visualizer.kind !== "none") {
      ctx.globalAlpha = visualizer.opacity;
      drawVisualizer(f);
      ctx.globalAlpha = 1;
    }
    if (effects.lightning && scene.analysis) this.scenery.lightning(f);
    if (effects.intro && (scene.title || scene.artist) && env.lyricsIn >= 4) this.scenery.titleCard(f);
    this.ball = effects.ball && rows.length > 0 && text.layout !== "reveal";
    this.placedCount = 0;
    const E = env.lyrics;
    if (rows.length > 0 && E > 0) {
      // The lyrics rise into place and leave upwards.
      const rise = (1 - E) * 170 * u;
      cam.f += zoom * (t < env.lyricsOut ? rise : -rise);
      ctx.setTransform(cam.a, 0, 0, cam.d, cam.e, cam.f);
      this.drawLayout(t, E);
      if (this.ball) this.drawBall(t);
    }
    ctx.restore();
    if (effects.vignette) this.scenery.vignette(f);
    if (effects.grain) this.scenery.grain(f);
    if (effects.letterbox) this.scenery.letterbox(f);
  }

  private drawLayout(t: number, E: number): void {
    switch (this.style.text.layout) {
      case "classic":
        return this.drawClassic(t, E, false);
      case "duet":
        return this.drawClassic(t, E, true);
      case "single":
        return this.drawSingle(t, E, false);
      case "reveal":
        return this.drawSingle(t, E, true);
      case "word":
        return this.drawWord(t, E);
      default:
        return this.drawScroll(t, E);
    }
  }

  private keyOf(scene: Scene): string {
    const { text, visualizer, effects } = scene.style;
    return `${scene.width}x${scene.height}|${JSON.stringify(text)}|${visualizer.kind}|${visualizer.size}|${effects.countdown}`;
  }

  private layout(): void {
    const scene = this.scene as Scene;
    const ctx = this.ctx;
    ctx.save();
    this.rows = this.lineLayouts.update(ctx, scene.lines ?? [], scene.style, this.u, this.maxLineWidth(), this.halo);
    ctx.restore();
    // Made when first asked for: a drag on the timeline hands over scenes faster than frames are drawn.
    this.windowList = null;
    this.hopList = null;
  }

  /** The spans in which lyrics are shown (for "only while singing"). */
  get windows(): VisWindow[] {
    return (this.windowList ??= visibilityWindows(this.rows, (this.scene as Scene).style.effects.countdown));
  }

  /** The ball's path. */
  get hops(): Hop[] {
    return (this.hopList ??= buildHops(this.rows, this.hopCache));
  }

  /** How many rows the last layout made anew (the others were kept). */
  get laidOut(): number {
    return this.lineLayouts.fresh;
  }

  /** Colours, fonts and cached pictures that follow the style. */
  private restyle(): void {
    const style = this.style;
    const { text } = style;
    const p = text.size * this.u;
    const s = p * text.romanScale;
    const box = text.gradient ? (style.palette[1] ?? text.sung) : text.sung;
    const romanIdle = text.romanIdle ?? text.idle;
    this.paint = {
      font: lyricFont(style, p),
      romanFont: romanLineFont(style, s),
      bigFont: lyricFont(style, 2.1 * p),
      romanSpacing: `${text.romanTracking * s}px`,
      idle: withAlpha(text.idle, text.idleOpacity),
      idleDim: withAlpha(text.idle, 0.55 * text.idleOpacity),
      romanIdle: withAlpha(romanIdle, text.idleOpacity),
      romanIdleDim: withAlpha(romanIdle, 0.55 * text.idleOpacity),
      boxColor: box,
      boxText: luminance(box) > 0.55 ? "#0b0b0c" : "#ffffff",
      glowColor: this.rampAt(0.5, 0.9),
      glowSolid: this.rampAt(0.5, 1),
      shadowColor: "rgba(0, 0, 0, 0.75)",
      countdownTrack: withAlpha(text.idle, 0.2),
      plate: `rgba(0, 0, 0, ${text.plate})`,
    };
    this.fills.clear();
    this.halo.reset();
  }
}
