// Backgrounds and effects: the backdrop, the cover-image and video layers,
// ambience, particles, lightning, the title card, vignette, grain and
// letterbox, with the caches they keep for the renderer's life.
import type { FrameContext, Scene } from "../frame";

export class Scenery {
  // Refreshes the caches whose inputs changed; called by the renderer's set().
  set(scene: Scene, previous: Scene | null): void {
    void scene;
    void previous;
  }
  backdrop(f: FrameContext): void {
    f.ctx.fillStyle = f.style.background.color;
    f.ctx.fillRect(0, 0, f.width, f.height);
  }
  media(f: FrameContext, video: CanvasImageSource | null): void {
    void f;
    void video;
  }
  ambience(f: FrameContext): void {
    void f;
  }
  particles(f: FrameContext): void {
    void f;
  }
  lightning(f: FrameContext): void {
    void f;
  }
  titleCard(f: FrameContext): void {
    void f;
  }
  vignette(f: FrameContext): void {
    void f;
  }
  grain(f: FrameContext): void {
    void f;
  }
  letterbox(f: FrameContext): void {
    void f;
  }
  // A 256 × 256 radial glow of one colour, made once per colour.
  glow(color: string): CanvasImageSource | null {
    void color;
    return null;
  }
}
