import { describe, expect, it } from "vitest";
import { StemMixer } from "./mixer";
import { LOAD_SUPERSEDED, SupersededLoad } from "./superseded";
import { FakeContext, type FakeNode, type FakeSource } from "./fake-audio.test-util";

// Stems of 3 s (the fake decoder makes one second per byte).
const stem = () => new Blob([new Uint8Array(3)]);

async function loaded(options: { loop?: boolean } = {}) {
  const contexts: FakeContext[] = [];
  const mixer = new StemMixer(() => {
    const ctx = new FakeContext();
    contexts.push(ctx);
    return ctx as unknown as AudioContext;
  });
  const events: string[] = [];
  for (const name of ["loadedmetadata", "play", "pause", "seeking", "seeked", "ended"]) {
    mixer.addEventListener(name, () => events.push(`${name}@${Number(mixer.currentTime.toFixed(3))}`));
  }
  await mixer.load(stem(), stem());
  mixer.loop = !!options.loop;
  const ctx = () => contexts[contexts.length - 1]!;
  return { mixer, events, ctx, contexts };
}

type Step = "play" | "pause" | "end" | ["advance", number] | ["seek", number];

function run(m: Awaited<ReturnType<typeof loaded>>, steps: Step[]) {
  for (const step of steps) {
    if (step === "play") void m.mixer.play();
    else if (step === "pause") m.mixer.pause();
    else if (step === "end") (m.mixer.sources[0] as unknown as FakeSource).finish();
    else if (step[0] === "advance") m.ctx().currentTime += step[1];
    else m.mixer.currentTime = step[1];
  }
}

describe("StemMixer as a media element", () => {
  it.each<[string, Step[], string[], { paused: boolean; time: number }, boolean?]>([
    ["plays and pauses where it got to", ["play", ["advance", 1.03], "pause"], ["play@0", "pause@1"], { paused: true, time: 1 }],
    ["seeks while paused", [["seek", 2]], ["seeking@2", "seeked@2"], { paused: true, time: 2 }],
    ["clamps a seek to the stems", [["seek", 9], ["seek", -1]], ["seeking@3", "seeked@3", "seeking@0", "seeked@0"], { paused: true, time: 0 }],
    ["seeks while playing and keeps playing", ["play", ["advance", 0.5], ["seek", 1.5], ["advance", 0.53]],
      ["play@0", "seeking@1.5", "seeked@1.5"], { paused: false, time: 2 }],
    ["ends with pause then ended at the end", ["play", ["advance", 3.03], "end"], ["play@0", "pause@3", "ended@3"], { paused: true, time: 3 }],
    ["rewinds when played after the end", ["play", ["advance", 3.03], "end", "play"], ["play@0", "pause@3", "ended@3", "play@0"], { paused: false, time: 0 }],
    ["rewinds from within 50 ms of the end", [["seek", 2.96], "play"], ["seeking@2.96", "seeked@2.96", "play@0"], { paused: false, time: 0 }],
    ["loops without an ended event", ["play", ["advance", 3.03], "end", ["advance", 0.53]], ["play@0"], { paused: false, time: 0.5 }, true],
    ["ignores play while playing and pause while paused", ["pause", "play", "play"], ["play@0"], { paused: false, time: 0 }],
  ])("%s", async (_, steps, want, state, loop) => {
    const m = await loaded({ loop });
    m.events.length = 0;
    run(m, steps);
    expect(m.events).toEqual(want);
    expect({ paused: m.mixer.paused, time: Number(m.mixer.currentTime.toFixed(3)) }).toEqual(state);
  });

  it("starts both stems together 30 ms ahead, from the offset", async () => {
    const m = await loaded();
    m.ctx().currentTime = 5;
    m.mixer.currentTime = 1.25;
    void m.mixer.play();
    const [acc, voc] = m.mixer.sources as unknown as FakeSource[];
    expect(acc!.started).toEqual([5.03, 1.25]);
    expect(voc!.started).toEqual([5.03, 1.25]);
    expect(m.mixer.startedAt).toBe(5.03);
    expect(acc!.links[0]!.to).toBe(m.mixer.master);
    expect(voc!.links[0]!.to).toBe(m.mixer.vocalGain);
  });

  it("stops and detaches the old sources on every start; a late end of an old source does nothing", async () => {
    const m = await loaded();
    run(m, ["play", ["advance", 1], ["seek", 2]]);
    const old = m.ctx().sources.slice(0, 2);
    expect(old.map((s) => [s.stopped, s.onended, s.links.length])).toEqual([[true, null, 0], [true, null, 0]]);
    m.events.length = 0;
    old[0]!.finish();
    expect(m.events).toEqual([]);
    expect(m.mixer.paused).toBe(false);
  });

  it("schedules the vocals from the position it plays, and again on setMix", async () => {
    const m = await loaded();
    m.mixer.setMix(0.6, [{ start: 1, end: 2 }]);
    run(m, [["seek", 1.5], "play"]);
    expect(m.mixer.vocalGain!.gain as unknown).toMatchObject({ events: ["cancel 0", "set 0 @0.03", "set 0 @0.53", "ramp 0.6 @0.545"] });
    m.ctx().currentTime = 0.53;
    m.mixer.setMix(1, []);
    expect(m.mixer.vocalGain!.gain as unknown).toMatchObject({ events: ["cancel 0", "set 1 @0.53"] });
  });

  it("mutes through the master gain, before and after loading", async () => {
    const m = await loaded();
    m.mixer.muted = true;
    expect([m.mixer.muted, m.mixer.master!.gain.value]).toEqual([true, 0]);
    await m.mixer.load(stem(), stem());
    expect(m.mixer.master!.gain.value).toBe(0);
    m.mixer.muted = false;
    expect(m.mixer.master!.gain.value).toBe(1);
  });

  it("builds its limiter at −1 dB, hard knee, 20:1", async () => {
    const m = await loaded();
    const limiter = (m.mixer.master as unknown as FakeNode).links[0]!.to as unknown as Record<string, { value: number }>;
    expect(["threshold", "knee", "ratio", "attack", "release"].map((k) => limiter[k]!.value)).toEqual([-1, 0, 20, 0.001, 0.1]);
    expect((limiter as unknown as { links: { to: unknown }[] }).links[0]!.to).toBe(m.ctx().destination);
  });
});

describe("StemMixer loading", () => {
  it("is unloaded at first and after unload", async () => {
    const m = await loaded({ loop: true });
    expect([m.mixer.readyState, m.mixer.duration, m.events]).toEqual([4, 3, ["loadedmetadata@0"]]);
    run(m, ["play", ["advance", 1.03]]);
    m.mixer.unload();
    expect([m.mixer.readyState, m.mixer.duration, m.mixer.currentTime, m.mixer.paused, m.ctx().closed, m.mixer.loop])
      .toEqual([0, Number.NaN, 0, true, true, false]);
    void m.mixer.play();
    expect(m.mixer.paused).toBe(true);
  });

  it("stays unloaded when a stem cannot be decoded, and closes the new context", async () => {
    const fresh = new FakeContext();
    fresh.decode = async () => {
      throw new Error("EncodingError: bad stem");
    };
    const mixer = new StemMixer(() => fresh as unknown as AudioContext);
    await expect(mixer.load(stem(), stem())).rejects.toThrow("bad stem");
    expect([mixer.readyState, mixer.ctx, fresh.closed]).toEqual([0, null, true]);
  });

  it("keeps the later of two loads that overlap; the earlier one says it was replaced", async () => {
    const contexts: FakeContext[] = [];
    const mixer = new StemMixer(() => {
      const ctx = new FakeContext();
      contexts.push(ctx);
      return ctx as unknown as AudioContext;
    });
    const first = mixer.load(new Blob([new Uint8Array(7)]), stem());
    const second = mixer.load(stem(), stem());
    await expect(first).rejects.toBeInstanceOf(SupersededLoad);
    await second;
    expect(mixer.duration).toBe(3);
    expect(mixer.ctx as unknown).toBe(contexts[1]);
    expect(contexts.map((c) => c.closed)).toEqual([true, false]);
  });

  it("a load that an unload overtook says so and leaves the mixer unloaded", async () => {
    const fresh = new FakeContext();
    const mixer = new StemMixer(() => fresh as unknown as AudioContext);
    const loading = mixer.load(stem(), stem());
    mixer.unload();
    await expect(loading).rejects.toThrow(LOAD_SUPERSEDED);
    expect([mixer.readyState, mixer.ctx, fresh.closed]).toEqual([0, null, true]);
  });
});
