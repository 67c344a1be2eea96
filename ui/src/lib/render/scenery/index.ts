// Backgrounds and effects: the backdrop, the cover-image and video layers,
// ambience, particles, lightning, the title card, vignette, grain and
// letterbox, with the caches they keep for the renderer's life. Each method
// draws only when its style switch is on; `set` refreshes the caches whose
// inputs changed.
import type { FrameContext, Scene } from "../frame";
import { isFlatBackdrop, makeGlow, paintBackdrop } from "./backdrop";
import { drawLetterbox, paintVignette } from "./frame-effects";
import { drawGrain, grainScale, scaledGrainTile } from "./grain";
import { drawLightning } from "./lightning";
import { drawVideoFrame, prepareImageLayer } from "./media";
import { type Particle, drawParticles, makeParticles } from "./particles";
import { type Surface, type SurfaceMaker, makeSurface } from "./surface";
import { drawTitleCard } from "./title-card";
import { finite, withAlpha } from "./kit";

export { coverPlacement } from "./media";
export { letterboxBar } from "./frame-effects";
export { particleCount, type Particle } from "./particles";
export { grainShift, grainLevels } from "./grain";
export { type SurfaceMaker, type Surface, makeSurface } from "./surface";

const levels = { bass: 0, kick: 0, t: 0, fade: 0 };

/** Bass, kick, time and fade of a frame, with NaN read as 0 (one object, refilled). */
function safe(f: FrameContext): typeof levels {
  levels.bass = Math.max(0, finite(f.bass));
  levels.kick = Math.max(0, finite(f.kick));
  levels.t = finite(f.t);
  levels.fade = finite(f.backgroundFade);
  return levels;
}

export class Scenery {
  private readonly make: SurfaceMaker;
  private size = "";
  private backdropKey = "";
  private backdropLayer: Surface | null = null;
  private layerKey = "";
  private layerImage: CanvasImageSource | null = null;
  private imageLayer: Surface | null = null;
  private vignetteLayer: Surface | null = null;
  private particleSet: Particle[] = [];
  private readonly glows = new Map<string, Surface | null>();
  private workspace: Surface | null = null;
  private patternKey: [unknown, number] = [null, 0];
  private pattern: CanvasPattern | null = null;

  constructor(make: SurfaceMaker = makeSurface) {
    this.make = make;
  }

  /** The particle set for the current canvas size. */
  get particleList(): readonly Particle[] {
    return this.particleSet;
  }

  /** The prepared cover image, or null. */
  get coverLayer(): Surface | null {
    return this.imageLayer;
  }

  // Refreshes the caches whose inputs changed; called by the renderer's set().
  set(scene: Scene, previous: Scene | null): void {
    void previous; // keys below are compared with what the caches were made from
    const W = Math.max(0, Math.floor(scene.width || 0));
    const H = Math.max(0, Math.floor(scene.height || 0));
    const u = Math.min(W, H) / 1080;
    const bg = scene.style.background;
    const size = `${W}x${H}`;
    if (size !== this.size) {
      this.size = size;
      this.particleSet = makeParticles(W, H);
      this.vignetteLayer = null;
    }
    const backdropKey = `${size}|${bg.color}|${bg.color2}|${bg.radial}`;
    if (backdropKey !== this.backdropKey) {
      this.backdropKey = backdropKey;
      this.backdropLayer = null;
      if (!isFlatBackdrop(scene.style) && W > 0 && H > 0) {
        this.backdropLayer = this.make(W, H);
        if (this.backdropLayer) paintBackdrop(this.backdropLayer.ctx, scene.style, W, H);
      }
    }
    const layerKey = `${backdropKey}|${bg.blur}|${bg.dim}|${bg.useMedia}|${bg.mono}`;
    if (layerKey !== this.layerKey || scene.image !== this.layerImage) {
      this.layerKey = layerKey;
      this.layerImage = scene.image;
      this.imageLayer = prepareImageLayer(scene.image, scene.style, W, H, u, this.make, (w, h) => this.work(w, h));
    }
  }

  backdrop(f: FrameContext): void {
    const layer = this.backdropLayer;
    if (layer && layer.canvas.width === f.width && layer.canvas.height === f.height) {
      f.ctx.drawImage(layer.canvas, 0, 0);
    } else {
      paintBackdrop(f.ctx, f.style, f.width, f.height);
    }
  }

  media(f: FrameContext, video: CanvasImageSource | null): void {
    if (!f.style.background.useMedia) return;
    const { ctx } = f;
    if (video) {
      drawVideoFrame(ctx, video, f.style, f.width, f.height, f.u, (w, h) => this.work(w, h));
      return;
    }
    const layer = this.imageLayer;
    const { fade, bass } = safe(f);
    if (!layer || !(fade > 0)) return;
    ctx.save();
    ctx.globalAlpha *= fade;
    if (f.style.effects.pulse) {
      const s = 1 + 0.04 * bass;
      ctx.translate(f.width / 2, f.height / 2);
      ctx.scale(s, s);
      ctx.translate(-f.width / 2, -f.height / 2);
    }
    ctx.drawImage(layer.canvas, 0, 0);
    ctx.restore();
  }

  ambience(f: FrameContext): void {
    if (!f.style.effects.ambience) return;
    const { ctx, width: W, height: H } = f;
    const { t, bass, kick, fade } = safe(f);
    const rho = 0.42 * Math.max(W, H) * (0.7 + 1.3 * bass + 0.35 * kick);
    const opacity = (0.2 + 0.18 * bass) * fade;
    if (!(opacity > 0) || !(rho > 0)) return;
    const palette = f.style.palette;
    ctx.save();
    ctx.globalCompositeOperation = "lighter";
    ctx.globalAlpha *= opacity;
    this.spot(f, palette[0] ?? "#000000", W * (0.3 + 0.06 * Math.sin(0.11 * t)), H * (0.32 + 0.05 * Math.cos(0.09 * t)), rho);
    this.spot(f, palette[2] ?? "#000000", W * (0.72 + 0.06 * Math.sin(0.11 * t + 2.1)), H * (0.66 + 0.05 * Math.cos(0.09 * t + 2.1)), rho);
    ctx.restore();
  }

  // The glow sprite's own gradient, filled at its place: the same picture as
  // the sprite stretched, without a scaled image draw (four times dearer in
  // WebKitGTK), and only where it lies on the canvas.
  private spot(f: FrameContext, color: string, x: number, y: number, rho: number): void {
    const { ctx } = f;
    const g = ctx.createRadialGradient(x, y, 0, x, y, rho);
    g.addColorStop(0, withAlpha(color, 1));
    g.addColorStop(1, withAlpha(color, 0));
    ctx.fillStyle = g;
    const x0 = Math.max(0, x - rho);
    const y0 = Math.max(0, y - rho);
    const x1 = Math.min(f.width, x + rho);
    const y1 = Math.min(f.height, y + rho);
    if (x1 > x0 && y1 > y0) ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
  }

  particles(f: FrameContext): void {
    if (!f.style.effects.particles || !(f.backgroundFade > 0)) return;
    if (this.particleSet.length === 0 && f.width > 0 && f.height > 0) this.particleSet = makeParticles(f.width, f.height);
    const { t, kick, fade } = safe(f);
    drawParticles(f, this.particleSet, t, kick, fade);
  }

  lightning(f: FrameContext): void {
    if (!f.style.effects.lightning) return;
    drawLightning(f, f.scene.analysis?.strikes);
  }

  titleCard(f: FrameContext): void {
    if (!f.style.effects.intro) return;
    drawTitleCard(f, safe(f).bass);
  }

  vignette(f: FrameContext): void {
    if (!f.style.effects.vignette || !(f.width > 0) || !(f.height > 0)) return;
    let layer = this.vignetteLayer;
    if (!layer || layer.canvas.width !== f.width || layer.canvas.height !== f.height) {
      layer = this.make(f.width, f.height);
      if (layer) paintVignette(layer.ctx, f.width, f.height);
      this.vignetteLayer = layer;
    }
    if (layer) f.ctx.drawImage(layer.canvas, 0, 0);
    else paintVignette(f.ctx, f.width, f.height);
  }

  grain(f: FrameContext): void {
    if (!f.style.effects.grain) return;
    const scale = grainScale(finite(f.u));
    if (this.patternKey[0] !== f.ctx || this.patternKey[1] !== scale) {
      const tile = scaledGrainTile(this.make, scale);
      this.pattern = tile ? f.ctx.createPattern(tile.canvas, "repeat") : null;
      this.patternKey = [f.ctx, scale];
    }
    if (this.pattern) drawGrain(f, this.pattern, scale);
  }

  letterbox(f: FrameContext): void {
    if (!f.style.effects.letterbox) return;
    drawLetterbox(f);
  }

  // A 256 × 256 radial glow of one colour, made once per colour.
  glow(color: string): CanvasImageSource | null {
    if (!this.glows.has(color)) this.glows.set(color, makeGlow(color, this.make));
    return this.glows.get(color)?.canvas ?? null;
  }

  /** The blur workspace, reused while its size fits. */
  private work(w: number, h: number): Surface | null {
    const s = this.workspace;
    if (s && s.canvas.width === w && s.canvas.height === h) return s;
    if (s) {
      s.canvas.width = w;
      s.canvas.height = h;
      return s;
    }
    this.workspace = this.make(w, h);
    return this.workspace;
  }
}
