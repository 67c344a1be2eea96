import { describe, expect, it } from "vitest";
import { KaraokeRenderer } from "./renderer";
import { arc, buildHops, hopAt, travel } from "./hops";
import type { Style } from "@/lib/model/schema";
import { lines, recordingCanvas, recordingContext, testScene } from "./test-context";

function renderer(edit: (s: Style) => void, ls = lines()) {
  const ctx = recordingContext();
  const r = new KaraokeRenderer(ctx, { makeCanvas: recordingCanvas });
  r.set(testScene({ edit, lines: ls }));
  return { r, ctx };
}

const song = lines(
  [["ab", 1, 1.5], ["cd", 1.6, 2], ["ef", 2.5, 3]],
  [["gh", 6, 6.5], ["ij", 6.55, 6.6], ["kl", 6.6, 7]],
);

describe("ball hops", () => {
  it("rests on the first word, hops between words, jumps to a new row and bounces during a cue", () => {
    const { r } = renderer(() => {}, song);
    const hops = r.hops.map((h) => [h.g.label, h.launch, h.dur, h.lift].map((v) => (typeof v === "number" ? Math.round(v * 1e9) / 1e9 : v)));
    expect(hops).toEqual([
      ["ab", -Infinity, 1, 0],
      ["cd", 1.28, 0.32, 1],
      ["ef", 2.18, 0.32, 1],
      ["gh", 3, 0.42, 2.5],
      ["gh", 4.2, 0.9, 0.6],
      ["gh", 5.1, 0.9, 0.6],
      ["ij", 6.23, 0.32, 1],
      ["kl", 6.46, 0.14, 1],
    ]);
  });

  it("launches a line change no later than 0.42 s before the row", () => {
    const hops = buildHops([
      { glyphs: [{ start: 1 } as never], start: 1, end: 5, cue: 0 } as never,
      { glyphs: [{ start: 5.2 } as never], start: 5.2, end: 6, cue: 0 } as never,
    ]);
    expect(hops[1]!.launch).toBeCloseTo(4.78, 12);
  });

  it.each([
    [-5, 0],
    [0.5, 0],
    [1.28, 1],
    [4.5, 4],
    [6.5, 7],
    [99, 7],
  ])("at %s s the last launched hop is %s", (t, h) => {
    const { r } = renderer(() => {}, song);
    expect(hopAt(r.hops, t)).toBe(h);
  });
});

describe("springs", () => {
  // Golden values from the damped-spring formulas (ζ 0.7 travel, 0.3 arc).
  it.each([
    [0, 0.42, 0],
    [-1, 0.42, 0],
    [0.21, 0.42, 0.7897989942957437],
    [0.42, 0.42, 1.0459879102602678],
    [0.84, 0.42, 0.9978851121098936],
    [Infinity, 0.42, 1],
  ])("travel(%s, %s) = %s", (tau, T, v) => expect(travel(tau, T)).toBeCloseTo(v, 12));

  it.each([
    [0, 0.42, 0],
    [0.16926559271131514, 0.42, 1],
    [0.21, 0.42, 0.9524991475104355],
    [0.42, 0.42, 0],
    [0.5, 0.42, -0.27123934997230587],
    [Infinity, 0.42, 0],
  ])("arc(%s, %s) = %s", (tau, T, v) => expect(arc(tau, T)).toBeCloseTo(v, 12));

  it("never gives NaN for a zero-length hop", () => {
    expect([travel(1, 0), arc(1, 0)]).toEqual([0, 0]);
  });
});

describe("ball position and drawing", () => {
  const withBall = (s: Style) => {
    s.effects.ball = true;
    s.effects.countdown = true;
  };

  it("sits 0.95 of the lyric size above the first word until the first hop", () => {
    const { r } = renderer(withBall, song);
    r.draw(0.5, null);
    const p = r.placed[0]!;
    const g = r.rows[0]!.glyphs[0]!;
    const ball = r.ballAt(0.5)!;
    expect(ball.target).toBe(p);
    expect(ball.x).toBeCloseTo(p.m.a * (g.x + g.w / 2) + p.m.e, 9);
    expect(ball.y).toBeCloseTo(p.m.d * -0.95 * 54 + p.m.f, 9);
  });

  it("is over the next word after its hop settles, and high in the air mid-jump", () => {
    const { r } = renderer(withBall, song);
    r.draw(1.9, null);
    const p = r.placed.find((e) => e.row === r.rows[0])!;
    const g = r.rows[0]!.glyphs[1]!;
    const ball = { ...r.ballAt(1.9)! };
    expect(Math.abs(ball.x - (p.m.a * (g.x + g.w / 2) + p.m.e))).toBeLessThan(0.5);
    // The answer is written into one reused object: copy it before asking again.
    // Mid-way through the 0.32 s hop the ball rises by about lift × half the lyric size.
    const mid = r.ballAt(1.28 + 0.16)!;
    expect(ball.y - mid.y).toBeGreaterThan(0.5 * 54 * 0.8 * p.m.d);
  });

  it("draws the ball with a trail of 8 ghosts, never in the reveal layout", () => {
    const { r, ctx } = renderer(withBall, song);
    r.draw(1.9, null);
    const arcs = ctx.ops("arc");
    expect(arcs).toHaveLength(9);
    const radius = 0.16 * 54;
    expect(arcs.map((c) => c.args[2] as number).map((x) => Math.round((x / radius) * 1000) / 1000)).toEqual(
      [8, 7, 6, 5, 4, 3, 2, 1].map((n) => Math.round((0.45 + 0.55 * (1 - n / 9)) * 1000) / 1000).concat([1]),
    );
    expect(arcs[0]!.alpha).toBeCloseTo((1 / 9) ** 2 * 0.6, 9);
    const rev = renderer((s) => (withBall(s), (s.text.layout = "reveal")), song);
    rev.r.draw(1.9, null);
    expect(rev.ctx.ops("arc")).toHaveLength(0);
  });
});
