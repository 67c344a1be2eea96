import { describe, expect, it } from "vitest";
import { keepCodec, supportedCodecs, type CanEncodeVideo } from "./codecs";
import type { ExportCodec } from "./settings";

const WEBKIT = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15";
const CHROMIUM = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36";
const size = { width: 1920, height: 1080 };

/** An encoder that takes every codec but `refused`, recording the strings it was asked for. */
function platform(...refused: ExportCodec[]) {
  const asked: [ExportCodec, string | null][] = [];
  const can: CanEncodeVideo = async (codec, _size, codecString) => (asked.push([codec, codecString]), !refused.includes(codec));
  return { can, asked };
}

describe("offered codecs", () => {
  it.each([
    ["MP4 on WebKit: no HEVC, no AV1", "mp4", WEBKIT, [], ["avc", "vp9", "vp8", "prores"]],
    ["WebM on WebKit: no AV1", "webm", WEBKIT, [], ["vp9", "vp8"]],
    ["MP4 on Chromium without HEVC or ProRes", "mp4", CHROMIUM, ["hevc", "prores"], ["avc", "vp9", "av1", "vp8"]],
    ["WebM on Chromium", "webm", CHROMIUM, [], ["vp9", "av1", "vp8"]],
    ["nothing encodes", "webm", CHROMIUM, ["vp9", "av1", "vp8"], []],
  ] as const)("%s", async (_, container, ua, refused, offered) => {
    const p = platform(...refused);
    expect(await supportedCodecs(container, size, ua, p.can)).toEqual(offered);
    expect(p.asked.some(([c]) => ua === WEBKIT && (c === "hevc" || c === "av1"))).toBe(false);
  });
  it("WebKit's H.264 is asked for as Baseline at the frame's level", async () => {
    const p = platform();
    await supportedCodecs("mp4", size, WEBKIT, p.can);
    expect(p.asked[0]).toEqual(["avc", "avc1.420028"]);
  });
  it.each([
    ["H.264 chosen, WebM offers VP9 first", "avc", ["vp9", "vp8"], "vp9"],
    ["the choice stays when offered", "vp8", ["vp9", "vp8"], "vp8"],
    ["the choice stays when nothing is offered", "avc", [], "avc"],
  ] as const)("%s", (_, chosen, offered, kept) => {
    expect(keepCodec(chosen, offered)).toBe(kept);
  });
});
