import { describe, expect, it } from "vitest";
import { renderMixdown, STEMS_NOT_LOADED, type Stems } from "./mixdown";
import { FakeContext, fakeBuffer, type FakeGain, type FakeNode } from "./fake-audio.test-util";

class FakeOffline extends FakeContext {
  constructor(readonly channels: number, readonly length: number, readonly rate: number) {
    super();
  }
  async startRendering() {
    return fakeBuffer(this.length / this.rate);
  }
}

async function wired(split: boolean, seconds = 2, rate = 44100) {
  let ctx: FakeOffline | null = null;
  const stems = { instrumental: fakeBuffer(seconds, rate), vocals: fakeBuffer(seconds, rate) } as unknown as Stems;
  await renderMixdown(stems, 0.7, [{ start: 0.5, end: 1 }], split, (c, l, r) => (ctx = new FakeOffline(c, l, r)) as unknown as OfflineAudioContext);
  const c = ctx! as FakeOffline;
  const [acc, voc] = c.sources;
  const limiter = findLimiter(c);
  const name = (n: FakeNode) =>
    n === limiter ? "limiter" : n.kind === "gain" ? `gain(${n.channelCount},${n.channelCountMode},${n.channelInterpretation})` : n.kind;
  const out = (n: FakeNode) => n.links.map((l) => `${name(l.to)}:${l.output}>${l.input}`);
  return { c, acc: acc!, voc: voc!, limiter, out };
}

function findLimiter(c: FakeContext): FakeNode {
  const seen = new Set<FakeNode>();
  const walk = (n: FakeNode): FakeNode | null => {
    if (seen.has(n)) return null;
    seen.add(n);
    if (n.kind === "compressor") return n;
    for (const l of n.links) {
      const hit = walk(l.to);
      if (hit) return hit;
    }
    return null;
  };
  return walk(c.sources[0]!)!;
}

describe("renderMixdown", () => {
  it("renders 2 channels at 44.1 kHz for the accompaniment's length, from time 0", async () => {
    const { c, acc, voc, limiter } = await wired(false, 1.5, 48000);
    expect([c.channels, c.length, c.rate]).toEqual([2, 66150, 44100]);
    expect([acc.started, voc.started]).toEqual([[0, 0], [0, 0]]);
    expect(limiter.links.map((l) => l.to)).toEqual([c.destination]);
  });

  it("stereo: accompaniment and gain-staged vocals into the limiter", async () => {
    const { acc, voc, out } = await wired(false);
    expect(out(acc)).toEqual(["limiter:0>0"]);
    expect(out(voc)).toEqual(["gain(2,max,speakers):0>0"]);
    const gain = voc.links[0]!.to as FakeGain;
    expect(out(gain)).toEqual(["limiter:0>0"]);
    expect(gain.gain.events).toEqual(["cancel 0", "set 0.7 @0", "set 0.7 @0.5", "ramp 0 @0.515", "set 0 @1", "ramp 0.7 @1.015"]);
  });

  it("Karaoke L/R: accompaniment alone to the left, accompaniment and full vocals to the right, each mixed to mono", async () => {
    const { c, acc, voc, out } = await wired(true);
    const mono = "gain(1,explicit,speakers)";
    expect(out(acc)).toEqual([`${mono}:0>0`, `${mono}:0>0`]);
    expect(out(voc)).toEqual([`${mono}:0>0`]);
    const [left, right] = acc.links.map((l) => l.to);
    expect(voc.links[0]!.to).toBe(right);
    expect(out(left!)).toEqual(["merger 2:0>0"]);
    expect(out(right!)).toEqual(["merger 2:0>1"]);
    expect(out(c.merger!)).toEqual(["limiter:0>0"]);
    // No level and no muted ranges on either side.
    expect([left, right].map((g) => (g as FakeGain).gain.events)).toEqual([[], []]);
  });

  it("fails without stems", async () => {
    await expect(renderMixdown(null, 1, [], false)).rejects.toThrow(STEMS_NOT_LOADED);
  });
});
