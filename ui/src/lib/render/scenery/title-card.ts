// The title card: the song's title and artist, entering after 1.4 s and
// leaving before the lyrics fade in; shown only when the lyrics begin at 4 s
// or later and there is a title or an artist.
import type { Style } from "@/lib/model/schema";
import type { Ctx2D, FrameContext } from "../frame";
import { easeOut, introFont, withAlpha } from "./kit";

export function titleCardOpacity(t: number, lyricsIn: number): { d: number; opacity: number } {
  const d = easeOut((t - 1.4) / 1.4);
  return { d, opacity: Math.min(d, 1 - easeOut((t - (lyricsIn - 1.6)) / 1.2)) };
}

export function drawTitleCard(f: FrameContext, bass: number): void {
  const { ctx, style, width: W, height: H, u, margin } = f;
  const intro = style.intro;
  const upper = (s: string) => (intro.uppercase ? s.toUpperCase() : s);
  const title = upper((f.scene.title ?? "").trim());
  const artist = upper((f.scene.artist ?? "").trim());
  if ((!title && !artist) || !(f.lyricsIn >= 4)) return;
  const { d, opacity } = titleCardOpacity(f.t, f.lyricsIn);
  if (!(opacity > 0)) return;

  const p = style.text.size * intro.size * u;
  const q = style.text.size * intro.artistSize * u;
  const ax = intro.align === "left" ? margin : intro.align === "right" ? W - margin : W / 2;
  const ay = intro.position === "top" ? 0.3 * H : intro.position === "bottom" ? 0.72 * H : H / 2;
  const v = (title ? p : 0) + (artist ? q : 0) + (title && artist ? 0.2 * p : 0);
  const maxWidth = Math.max(1, W - 2 * margin);

  ctx.save();
  ctx.globalAlpha *= opacity;
  ctx.textAlign = intro.align;
  ctx.textBaseline = "middle";
  ctx.lineJoin = "round";
  ctx.translate(ax, ay + (1 - d) * 40 * u);
  const grow = 1 + 0.04 * bass;
  ctx.scale(grow, grow);
  if (title) {
    drawCardText(f, title, -v / 2 + p / 2, p, intro.weight, titleFill(f, ctx, title, p, maxWidth), true, maxWidth);
  }
  if (artist) {
    ctx.globalAlpha *= intro.artistOpacity;
    drawCardText(f, artist, v / 2 - q / 2, q, intro.artistWeight, withAlpha(intro.artistColor ?? style.text.idle, 1), false, maxWidth);
  }
  ctx.restore();
}

function usesPalette(style: Style): boolean {
  return style.intro.fill === "palette" || (style.intro.fill === "auto" && style.text.gradient);
}

function titleFill(f: FrameContext, ctx: Ctx2D, title: string, p: number, maxWidth: number): string | CanvasGradient {
  const { style } = f;
  if (!usesPalette(style)) return withAlpha(style.intro.fill === "solid" ? style.intro.color : style.text.sung, 1);
  setFont(ctx, style, p, style.intro.weight);
  const width = Math.min(maxWidth, ctx.measureText(title).width);
  const x0 = style.intro.align === "left" ? 0 : style.intro.align === "right" ? -width : -width / 2;
  const g = ctx.createLinearGradient(x0, 0, x0 + Math.max(1, width), 0);
  g.addColorStop(0, f.rampAt(0.1));
  g.addColorStop(0.5, f.rampAt(0.5));
  g.addColorStop(1, f.rampAt(0.95));
  return g;
}

function setFont(ctx: Ctx2D, style: Style, px: number, weight: number): void {
  ctx.font = introFont(style, px, weight);
  if ("letterSpacing" in ctx) ctx.letterSpacing = `${style.intro.tracking * px}px`;
}

function drawCardText(
  f: FrameContext, text: string, y: number, size: number, weight: number, fill: string | CanvasGradient,
  isTitle: boolean, maxWidth: number,
): void {
  const { ctx, style, u } = f;
  const intro = style.intro;
  const p = style.text.size * intro.size * u;
  setFont(ctx, style, size, weight);
  if (intro.stroke > 0) {
    ctx.strokeStyle = withAlpha(intro.strokeColor ?? style.text.strokeColor, 1);
    ctx.lineWidth = (2 * intro.stroke * u * size) / (p || 1);
    ctx.strokeText(text, 0, y, maxWidth);
  }
  ctx.save();
  if (isTitle && intro.glow > 0) {
    ctx.shadowColor = f.rampAt(0.5, 0.9);
    ctx.shadowBlur = intro.glow * u;
  } else if (intro.shadow > 0) {
    ctx.shadowColor = "rgba(0, 0, 0, 0.75)";
    ctx.shadowBlur = intro.shadow * u;
    ctx.shadowOffsetY = 0.2 * intro.shadow * u;
  }
  ctx.fillStyle = fill;
  ctx.fillText(text, 0, y, maxWidth);
  ctx.restore();
}
