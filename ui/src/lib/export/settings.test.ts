import { describe, expect, it } from "vitest";
import {
  avcBaselineString, codecLabel, exportFileName, frameCount, frameSize, isKeyFrame, isWebKitEngine, maxAudioPackets, quantizerFor,
  videoBitrate, videoCodecString, withheldCodecs, type ExportCodec, type ExportQuality,
} from "./settings";
import type { Aspect } from "../model/enums";

const WEBKIT = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";
const CHROMIUM = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36";
const EDGE = "Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) Safari/537.36 Edg/120.0";
const FIREFOX = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

describe("frame sizes", () => {
  const table: [number, [number, number], [number, number], [number, number]][] = [
    [480, [854, 480], [480, 480], [480, 854]],
    [720, [1280, 720], [720, 720], [720, 1280]],
    [1080, [1920, 1080], [1080, 1080], [1080, 1920]],
    [1440, [2560, 1440], [1440, 1440], [1440, 2560]],
    [2160, [3840, 2160], [2160, 2160], [2160, 3840]],
  ];
  it.each(table)("%ip: landscape, square, portrait", (r, landscape, square, portrait) => {
    const sizes = (["landscape", "square", "portrait"] as Aspect[]).map((a) => frameSize(a, r)).map((s) => [s.width, s.height]);
    expect(sizes).toEqual([landscape, square, portrait]);
  });
  it("every side is even (480p landscape is 854 wide, never 853)", () => {
    for (const [r] of table) for (const a of ["landscape", "portrait"] as Aspect[]) {
      const s = frameSize(a, r);
      expect([s.width % 2, s.height % 2]).toEqual([0, 0]);
    }
  });
});

describe("quantizers per level", () => {
  const table: [ExportCodec, (number | null)[]][] = [
    ["avc", [35, 29, 22, 16]],
    ["hevc", [35, 29, 22, 16]],
    ["vp9", [44, 36, 28, 20]],
    ["av1", [176, 144, 112, 80]],
    ["vp8", [null, null, null, null]],
  ];
  it.each(table)("%s: low, medium, high, max", (codec, expected) => {
    expect((["low", "medium", "high", "max"] as ExportQuality[]).map((q) => quantizerFor(codec, q))).toEqual(expected);
  });
});

describe("variable bit rates, kbit/s", () => {
  const levels: ExportQuality[] = ["low", "medium", "high", "max"];
  // frame, AVC at the four levels, VP9 and HEVC high, AV1 high, VP8 high
  const table: [number, number, number[], number, number, number][] = [
    [854, 480, [366, 692, 1310, 2481], 786, 524, 1572],
    [1280, 720, [789, 1494, 2829, 5356], 1697, 1132, 3394],
    [1920, 1080, [1705, 3227, 6111, 11571], 3667, 2445, 7333],
    [2560, 1440, [2944, 5575, 10555, 19987], 6333, 4222, 12666],
    [3840, 2160, [6361, 12044, 22805, 43182], 13683, 9122, 27366],
  ];
  it.each(table)("%i × %i", (width, height, avc, vp9, av1, vp8) => {
    const size = { width, height };
    const kbit = (c: ExportCodec, q: ExportQuality) => videoBitrate(c, size, q) / 1000;
    expect(levels.map((q) => kbit("avc", q))).toEqual(avc);
    expect([kbit("vp9", "high"), kbit("hevc", "high"), kbit("av1", "high"), kbit("vp8", "high")]).toEqual([vp9, vp9, av1, vp8]);
  });
});

describe("codec strings", () => {
  const table: [string, number, number, number, string][] = [
    ["1080p30", 1920, 1080, 30, "avc1.420028"],
    ["1080p60", 1920, 1080, 60, "avc1.42002a"],
    ["4K at 60", 3840, 2160, 60, "avc1.420034"],
    ["4K at 30", 3840, 2160, 30, "avc1.420033"],
    ["1440p24", 2560, 1440, 24, "avc1.420033"],
    ["720p60 (921,600 pixels is not above the line)", 1280, 720, 60, "avc1.420020"],
    ["720p30", 1280, 720, 30, "avc1.42001f"],
    ["portrait 1080p30", 1080, 1920, 30, "avc1.420028"],
    ["480p24", 854, 480, 24, "avc1.42001f"],
  ];
  it.each(table)("WebKit H.264 Baseline, %s", (_, width, height, fps, expected) => {
    expect(avcBaselineString({ width, height }, fps)).toBe(expected);
    expect(videoCodecString("avc", { width, height }, fps, WEBKIT)).toBe(expected);
  });
  it.each([
    ["WebKit", WEBKIT, true], ["Chromium", CHROMIUM, false], ["Edge", EDGE, false], ["Firefox", FIREFOX, false],
  ] as const)("%s is the WebKit engine: %s", (_, ua, webkit) => {
    expect(isWebKitEngine(ua)).toBe(webkit);
    const size = { width: 1920, height: 1080 };
    // Elsewhere, and for every other codec, the media toolkit's own strings apply.
    expect(videoCodecString("avc", size, 30, ua)).toBe(webkit ? "avc1.420028" : null);
    for (const c of ["hevc", "vp9", "av1", "vp8"] as ExportCodec[]) expect(videoCodecString(c, size, 30, ua)).toBeNull();
    expect(withheldCodecs(ua)).toEqual(webkit ? ["hevc", "av1"] : []);
  });
  it("labels, and the identifier where a codec has none", () => {
    expect((["avc", "hevc", "vp9", "av1", "vp8", "prores"] as ExportCodec[]).map(codecLabel))
      .toEqual(["H.264", "H.265 / HEVC", "VP9", "AV1", "VP8", "prores"]);
  });
});

describe("frames", () => {
  it.each([
    [200, 30, 6000], [200, 24, 4800], [200, 60, 12000], [10, 30, 300], [10.01, 30, 301], [0.02, 24, 1], [0, 30, 0],
    [3 * 0.1 * 100, 30, 900], // 30.000000000000004 s is still 900 frames
  ])("%f s at %i fps: %i frames", (d, fps, n) => {
    expect(frameCount(d, fps)).toBe(n);
  });
  it.each([[24, [0, 72, 144]], [30, [0, 90, 180]], [60, [0, 180]]] as const)("key frames every 3 s at %i fps", (fps, keys) => {
    const found = Array.from({ length: 200 }, (_, i) => i).filter((i) => isKeyFrame(i, fps));
    expect(found).toEqual(keys);
  });
});

describe("file names", () => {
  it.each([
    ["Song", "landscape", 1080, "mp4", false, "Song-landscape-1080p.mp4"],
    ["Song", "portrait", 720, "webm", false, "Song-portrait-720p.webm"],
    ["Song", "square", 2160, "mp4", true, "Song-square-2160p-karaoke-lr.mp4"],
    ["", "landscape", 480, "webm", true, "karaoke-landscape-480p-karaoke-lr.webm"],
    ["ភ្លៀង", "landscape", 1440, "mp4", false, "ភ្លៀង-landscape-1440p.mp4"],
  ] as const)("%j %s %i %s karaoke-lr=%s", (name, aspect, resolution, container, lr, expected) => {
    expect(exportFileName(name, { aspect, resolution, container }, lr)).toBe(expected);
  });
});

describe("room kept for the audio packets of an MP4's index", () => {
  // seconds, packets a second of the densest common codec at its rate
  it.each([
    ["AAC at 48 kHz, 4 minutes", 240, 48000 / 1024],
    ["AAC at 96 kHz, 3 minutes", 180, 96000 / 1024],
    ["Opus in 20 ms frames, 10 s", 10, 50],
    ["Opus in 10 ms frames, 1 s", 1, 100],
  ])("%s", (_, seconds, perSecond) => {
    expect(maxAudioPackets(seconds)).toBeGreaterThanOrEqual(Math.ceil(seconds * perSecond) + 1);
  });
  it("is never negative and grows with the length", () => {
    expect(maxAudioPackets(-1)).toBe(100);
    expect(maxAudioPackets(200)).toBe(20100);
  });
});
