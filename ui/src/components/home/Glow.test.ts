import { describe, expect, it } from "vitest";
import { CANVAS_SCALE, CANVAS_WIDTH, drawGlow, GLOW_HEIGHT, LIGHTS } from "./Glow";

type Gradient = { circle: number[]; stops: [number, string][]; transform: number[] };

// Records what the glow asks of a 2D context.
function recorder() {
  const gradients: Gradient[] = [];
  const fills: { style: unknown; op: string; rect: number[] }[] = [];
  let transform = [1, 0, 0, 1, 0, 0];
  const ctx = {
    fillStyle: null as unknown,
    globalCompositeOperation: "source-over",
    clearRect: () => undefined,
    setTransform: (...m: number[]) => void (transform = m),
    createRadialGradient: (...circle: number[]) => {
      const g: Gradient = { circle, stops: [], transform };
      gradients.push(g);
      return { addColorStop: (at: number, color: string) => void g.stops.push([at, color]) };
    },
    createLinearGradient: (...line: number[]) => ({ line, addColorStop: () => undefined }),
    fillRect: (...rect: number[]) => void fills.push({ style: ctx.fillStyle, op: ctx.globalCompositeOperation, rect }),
  };
  return { ctx: ctx as unknown as CanvasRenderingContext2D, gradients, fills, state: ctx };
}

describe("drawGlow", () => {
  const WIDTH = CANVAS_WIDTH;
  const SCALE = CANVAS_SCALE;

  it("puts each light where the page's CSS sizes say, at any window width", () => {
    const r = recorder();
    drawGlow(r.ctx, WIDTH, GLOW_HEIGHT / SCALE, SCALE);
    expect(r.gradients).toHaveLength(LIGHTS.length);
    for (const windowWidth of [800, 1440, 2560]) {
      // The canvas is stretched to the window's width and to GLOW_HEIGHT.
      const sx = windowWidth / WIDTH;
      r.gradients.forEach(({ circle, transform }, i) => {
        const light = LIGHTS[i]!;
        const [cx, cy, r0, , , radius] = circle as [number, number, number, number, number, number];
        const squash = transform[3]!;
        expect(r0).toBe(0);
        expect(cx * sx).toBeCloseTo(light.x * windowWidth, 6);
        expect(cy * squash * SCALE).toBeCloseTo(light.y, 6);
        expect(radius * sx).toBeCloseTo(light.rx * windowWidth, 6);
        expect(radius * squash * SCALE).toBeCloseTo(light.ry, 6);
      });
    }
  });

  it("fades each light to its own colour, transparent by 70% of its radius", () => {
    const r = recorder();
    drawGlow(r.ctx, WIDTH, GLOW_HEIGHT / SCALE, SCALE);
    r.gradients.forEach(({ stops }, i) => {
      const { rgb, alpha } = LIGHTS[i]!;
      expect(stops).toEqual([
        [0, `rgba(${rgb},${alpha})`],
        [0.7, `rgba(${rgb},0)`],
      ]);
    });
  });

  it("draws the lights first and then fades the whole canvas out downwards", () => {
    const r = recorder();
    drawGlow(r.ctx, WIDTH, GLOW_HEIGHT / SCALE, SCALE);
    expect(r.fills.map((f) => f.op)).toEqual(["source-over", "source-over", "source-over", "destination-in"]);
    expect(r.fills.at(-1)!.rect).toEqual([0, 0, WIDTH, GLOW_HEIGHT / SCALE]);
    expect(r.state.globalCompositeOperation).toBe("source-over");
  });
});
