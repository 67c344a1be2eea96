// A live frame of the built-in Khmer sample song, drawn by the lyric
// renderer from a running clock, with the layout, highlight and lyric
// family to choose: the renderer to look at before the editor exists.
import { useEffect, useRef, useState } from "react";
import { SelectField } from "@/components/controls";
import { HIGHLIGHTS, LAYOUTS, type Highlight, type Layout } from "@/lib/model/enums";
import { WEB_LYRIC_FONTS } from "@/lib/fonts/families";
import { KaraokeRenderer, lyricFont, romanLineFont } from "@/lib/render";
import { SAMPLE_DURATION, sampleLines, sampleScene, sampleStyle } from "@/lib/render/sample";
import type { FrameLevels } from "@/lib/audio/analysis-types";

const WIDTH = 1920;
const HEIGHT = 1080;
const options = <T extends string>(values: readonly T[]) => values.map((v) => ({ value: v, label: v }));

/** Levels that breathe with the clock, standing in for a song's analysis. */
function pulse(t: number, out: FrameLevels): FrameLevels {
  out.bass = 0.5 + 0.5 * Math.sin(t * 3.1);
  out.kick = Math.max(0, Math.sin(t * 7.3)) ** 4;
  out.shake = 0.25 * Math.max(0, Math.sin(t * 1.7));
  return out;
}

export default function RendererPreview() {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const rendererRef = useRef<KaraokeRenderer | null>(null);
  const [lines] = useState(sampleLines);
  const [layout, setLayout] = useState<Layout>("scroll");
  const [highlight, setHighlight] = useState<Highlight>("wipe");
  const [font, setFont] = useState<string>(WEB_LYRIC_FONTS[0]);

  useEffect(() => {
    const ctx = canvasRef.current?.getContext("2d", { alpha: false });
    if (!ctx) return;
    const renderer = new KaraokeRenderer(ctx);
    rendererRef.current = renderer;
    const levels: FrameLevels = { bars: new Float32Array(64), bass: 0, kick: 0, shake: 0 };
    const start = performance.now();
    let frame = 0;
    const tick = () => {
      const t = (((performance.now() - start) / 1000) % SAMPLE_DURATION);
      renderer.draw(t, pulse(t, levels));
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, []);

  useEffect(() => {
    const renderer = rendererRef.current;
    if (!renderer) return;
    const style = sampleStyle();
    Object.assign(style.text, { layout, highlight, font });
    renderer.set(sampleScene(WIDTH, HEIGHT, style, lines));
    // The layout measures text: do it again once the faces have arrived.
    const u = Math.min(WIDTH, HEIGHT) / 1080;
    const fonts = [lyricFont(style, style.text.size * u), romanLineFont(style, style.text.size * style.text.romanScale * u)];
    let live = true;
    void Promise.all(fonts.map((f) => document.fonts.load(f, "ក្ញុំ"))).then(() => live && renderer.relayout());
    return () => {
      live = false;
    };
  }, [layout, highlight, font, lines]);

  return (
    <main className="flex h-full flex-col items-center gap-3 p-4" data-testid="renderer-preview">
      <div className="flex w-full max-w-[960px] gap-2">
        <SelectField aria-label="Layout" value={layout} onChange={setLayout} options={options(LAYOUTS)} />
        <SelectField aria-label="Highlight" value={highlight} onChange={setHighlight} options={options(HIGHLIGHTS)} />
        <SelectField aria-label="Lyric font" value={font} onChange={setFont} options={options(WEB_LYRIC_FONTS)} />
      </div>
      <canvas ref={canvasRef} width={WIDTH} height={HEIGHT} className="aspect-video w-full max-w-[960px] rounded-md" />
    </main>
  );
}
