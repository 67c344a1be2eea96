import { describe, expect, it } from "vitest";
import { FrameWorkers, type FrameAsk, type FramePort, type FrameReply, type FrameWorkerStart } from "./frame-workers";

interface FakeFrame {
  index: number;
  worker: number;
  time: number;
  closed: boolean;
  close(): void;
}

const tick = () => new Promise((r) => setTimeout(r, 0));

/** Workers that answer each ask after `delay(index)` turns; `fail` makes one fail to start or mid-run. */
function fakes(opts: { failStart?: number; failAt?: number; delay?: (index: number) => number } = {}) {
  const ports: (FramePort<FakeFrame> & { asked: number[]; terminated: boolean })[] = [];
  const made: FakeFrame[] = [];
  const make = () => {
    const id = ports.length;
    const port: FramePort<FakeFrame> & { asked: number[]; terminated: boolean } = {
      asked: [], terminated: false, onmessage: null, onerror: null,
      postMessage(m: FrameWorkerStart | FrameAsk) {
        const reply = (data: FrameReply<FakeFrame>, turns = 1) => {
          void (async () => {
            for (let i = 0; i < turns; i++) await tick();
            port.onmessage?.({ data });
          })();
        };
        if (m.kind === "start") {
          reply(opts.failStart === id ? { kind: "failed", message: "the face of 62px Moul did not load" } : { kind: "ready" });
          return;
        }
        port.asked.push(m.index);
        if (opts.failAt === m.index) return reply({ kind: "failed", message: "no 2D context" });
        const frame: FakeFrame = { index: m.index, worker: id, time: m.time, closed: false, close() { this.closed = true; } };
        made.push(frame);
        reply({ kind: "frame", index: m.index, frame }, opts.delay?.(m.index) ?? 1);
      },
      terminate() {
        port.terminated = true;
      },
    };
    ports.push(port);
    return port;
  };
  return { make, ports, made };
}

const START: FrameWorkerStart = { kind: "start", scene: {} as FrameWorkerStart["scene"], fonts: [], faces: [] };

describe("FrameWorkers", () => {
  it.each([
    ["in order of arrival", 3, () => 1],
    ["arriving out of order", 3, (i: number) => 1 + ((7 * i) % 5)],
    ["with a single worker", 1, (i: number) => 1 + (i % 3)],
  ])("hands the frames out in order, frame i drawn by worker i mod n, %s", async (_, n, delay) => {
    const { make, ports } = fakes({ delay });
    const pool = await FrameWorkers.start(make, n, START, 10, 30);
    expect(pool.size).toBe(n);
    const got: FakeFrame[] = [];
    for (let i = 0; i < 10; i++) {
      pool.askUpTo(i + 1 + 2 * n);
      got.push(await pool.frame(i));
    }
    expect(got.map((f) => [f.index, f.worker])).toEqual(Array.from({ length: 10 }, (_, i) => [i, i % n]));
    expect(got[3]!.time).toBeCloseTo(3 / 30);
    // Every frame asked once, none past the last.
    expect(ports.flatMap((p) => p.asked).sort((a, b) => a - b)).toEqual(Array.from({ length: 10 }, (_, i) => i));
    pool.close();
    expect(ports.every((p) => p.terminated)).toBe(true);
  });

  it("asks only as far ahead as told", async () => {
    const { make, ports } = fakes();
    const pool = await FrameWorkers.start(make, 2, START, 100, 30);
    pool.askUpTo(5);
    await pool.frame(0);
    expect(ports.flatMap((p) => p.asked).length).toBe(5);
    pool.close();
  });

  it("fails to start with the worker's own message, and stops every worker", async () => {
    const { make, ports } = fakes({ failStart: 1 });
    await expect(FrameWorkers.start(make, 2, START, 10, 30)).rejects.toThrow("the face of 62px Moul did not load");
    expect(ports.map((p) => p.terminated)).toEqual([true, true]);
  });

  it("rejects the awaited frame when a worker fails during the run", async () => {
    const { make } = fakes({ failAt: 2 });
    const pool = await FrameWorkers.start(make, 2, START, 10, 30);
    expect((await pool.frame(0)).index).toBe(0);
    expect((await pool.frame(1)).index).toBe(1);
    await expect(pool.frame(2)).rejects.toThrow("no 2D context");
    pool.close();
  });

  it("closes the frames drawn and not taken, also those arriving after it stopped", async () => {
    const { make, made } = fakes({ delay: (i) => (i < 3 ? 1 : 6) });
    const pool = await FrameWorkers.start(make, 2, START, 10, 30);
    pool.askUpTo(6);
    const first = await pool.frame(0);
    await tick();
    await tick();
    pool.close();
    for (let i = 0; i < 8; i++) await tick();
    expect(made.length).toBe(6);
    expect(made.filter((f) => f !== first).every((f) => f.closed)).toBe(true);
    expect(first.closed).toBe(false);
  });
});
