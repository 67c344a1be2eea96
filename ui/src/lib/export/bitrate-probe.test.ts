import { describe, expect, it } from "vitest";
import {
  compensatedBitrate, MAX_OVERSHOOT, measureBitrate, overshootOf, PROBE_FRAMES, WARM_UP_FRAMES, type MakeProbeEncoder,
} from "./bitrate-probe";

describe("the encoder's overshoot", () => {
  it.each([
    ["nothing measured", 6_111_000, null, 1],
    ["a rate that could not be read", 6_111_000, Number.NaN, 1],
    ["no rate asked", 0, 5e6, 1],
    ["within twice the rate: kept to", 6_111_000, 9e6, 1],
    ["below the rate: kept to", 6_111_000, 2e6, 1],
    ["WebKit's canvas frames (road.mp4: 68.8 Mbit/s for 6.1 asked)", 6_111_000, 68_800_000, 68_800_000 / 6_111_000],
    ["far over: held to the most", 1e6, 200e6, MAX_OVERSHOOT],
  ])("%s", (_, asked, measured, k) => {
    expect(overshootOf(asked, measured)).toBeCloseTo(k, 9);
  });

  it.each([
    ["kept to: the level's rate", 6_111_000, 1, 6_111_000],
    ["11.3 ×: asked that much lower, in whole kbit/s", 6_111_000, 11.3, 541_000],
    ["the most", 6_111_000, MAX_OVERSHOOT, 95_000],
    ["never under 1 kbit/s", 10_000, MAX_OVERSHOOT, 1000],
  ])("compensated: %s", (_, bitrate, k, asked) => {
    expect(compensatedBitrate(bitrate, k)).toBe(asked);
  });
});

/** An encoder that answers each frame with a chunk of `sizes[i]` bytes (none past the list), or fails at `failAt`. */
function fakeEncoder(sizes: number[], failAt = -1) {
  const log = { configured: null as VideoEncoderConfig | null, keyFrames: [] as boolean[], closed: false };
  const make: MakeProbeEncoder = (output, error) => {
    let i = 0;
    return {
      encodeQueueSize: 0,
      configure: (c) => void (log.configured = c),
      encode: (_f, options) => {
        log.keyFrames.push(!!options?.keyFrame);
        if (i === failAt) error(new Error("encoder failed"));
        else if (i < sizes.length) output({ byteLength: sizes[i]! });
        i++;
      },
      flush: async () => {},
      close: () => void (log.closed = true),
    };
  };
  return { make, log };
}

function frames() {
  let open = 0;
  let made = 0;
  const frame = () => {
    open++;
    made++;
    return { close: () => void open-- } as unknown as VideoFrame;
  };
  return { frame, open: () => open, made: () => made };
}

describe("measuring the encoder's rate", () => {
  const config = { codec: "avc1.42002a", width: 1920, height: 1080, bitrate: 6_111_000, framerate: 30 };

  it("counts the frames after the warm-up, at the frame rate, and closes every frame and the encoder", async () => {
    // A first key frame of 1 MB and 25 KB frames in the warm-up, then 100 KB frames.
    const sizes = Array.from({ length: PROBE_FRAMES }, (_, i) => (i === 0 ? 1e6 : i < WARM_UP_FRAMES ? 25_000 : 100_000));
    const enc = fakeEncoder(sizes);
    const f = frames();
    expect(await measureBitrate(config, 30, f.frame, enc.make)).toBe(100_000 * 8 * 30);
    expect(enc.log.configured).toEqual(config);
    expect(enc.log.keyFrames).toEqual(Array.from({ length: PROBE_FRAMES }, (_, i) => i === 0));
    expect([f.made(), f.open(), enc.log.closed]).toEqual([PROBE_FRAMES, 0, true]);
  });

  it.each([
    ["the encoder fails", fakeEncoder(Array(PROBE_FRAMES).fill(1000), 3)],
    ["it gives most frames nothing back", fakeEncoder(Array(10).fill(1000))],
    ["it gives empty chunks", fakeEncoder(Array(PROBE_FRAMES).fill(0))],
  ])("nothing is measured when %s", async (_, enc) => {
    const f = frames();
    expect(await measureBitrate(config, 30, f.frame, enc.make)).toBeNull();
    expect([f.open(), enc.log.closed]).toEqual([0, true]);
  });

  it("a frame the encoder refuses is closed all the same", async () => {
    const f = frames();
    const make: MakeProbeEncoder = () => ({
      encodeQueueSize: 0, configure: () => {}, flush: async () => {}, close: () => {},
      encode: () => {
        throw new Error("refused");
      },
    });
    expect(await measureBitrate(config, 30, f.frame, make)).toBeNull();
    expect([f.made(), f.open()]).toEqual([1, 0]);
  });
});
