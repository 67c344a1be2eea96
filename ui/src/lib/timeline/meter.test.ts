import { describe, expect, it } from "vitest";
import { FLOOR_DB, levelAt, meterLabel, meterY, MeterBallistics } from "./meter";

const tone = (amplitude: number, seconds: number) => {
  const pcm = new Float32Array(16000 * seconds);
  for (let i = 0; i < pcm.length; i++) pcm[i] = amplitude * Math.sin((2 * Math.PI * 440 * i) / 16000);
  return pcm;
};

describe("measured level", () => {
  it.each([
    ["a full sine", tone(1, 1), 0.5, 20 * Math.log10(Math.SQRT1_2)],
    ["a sine at 0.1", tone(0.1, 1), 0.5, 20 * Math.log10(0.1 * Math.SQRT1_2)],
    ["silence", new Float32Array(16000), 0.5, FLOOR_DB],
    ["very quiet", tone(0.0001, 1), 0.5, FLOOR_DB],
    ["before any sample", tone(1, 1), 0, FLOOR_DB],
    ["past the end", tone(1, 1), 5, 20 * Math.log10(Math.SQRT1_2)],
  ])("%s", (_name, pcm, time, db) => {
    expect(levelAt(pcm, time)).toBeCloseTo(db, 1);
  });

  it("reads only the 50 ms before the time", () => {
    const pcm = new Float32Array(16000);
    pcm.fill(0.5, 8000, 8800);
    expect(levelAt(pcm, 0.55)).toBeCloseTo(20 * Math.log10(0.5), 6);
    expect(levelAt(pcm, 0.5)).toBe(FLOOR_DB);
    expect(levelAt(pcm, 0.6)).toBe(FLOOR_DB);
  });
});

describe("meter ballistics", () => {
  it("rises at once, falls at most 24 dB/s, and holds the peak 1.5 s", () => {
    const m = new MeterBallistics();
    const steps: [number, number, number, number][] = [
      // [time, measured, shown level, peak]
      [0, -6, -6, -6],
      [0.5, -60, -18, -6],
      [1, -60, -30, -6],
      [1.2, -20, -20, -6],
      [1.4, -60, -24.8, -6],
      [1.5, -60, -27.2, -27.2],
      [2, -60, -39.2, -27.2],
      [3, -60, -60, -60],
      [3.1, -3, -3, -3],
    ];
    for (const [now, db, level, peak] of steps) {
      m.update(db, now);
      expect(m.level, `level at ${now}`).toBeCloseTo(level, 6);
      expect(m.peak, `peak at ${now}`).toBeCloseTo(peak, 6);
    }
  });

  it.each([
    [FLOOR_DB, "-∞"],
    [-70, "-∞"],
    [-59.6, "-60"],
    [-12.4, "-12"],
    [0, "0"],
  ])("label of %d dB is %s", (db, label) => {
    expect(meterLabel(db)).toBe(label);
  });

  it.each([
    [0, 12],
    [-60, 112],
    [-6, 22],
  ])("y of %d dB on a 100 px span from 12", (db, y) => {
    expect(meterY(db, 12, 100)).toBeCloseTo(y, 9);
  });
});
