import { describe, expect, it, vi } from "vitest";
import { exportVideo, videoExportError, type VideoExportEnv, type VideoExportRequest } from "./export-video";
import { cancelledError } from "./pipeline";
import { DEFAULT_EXPORT_SETTINGS, EXPORT_CANCELLED, type ExportSettings } from "./settings";

const settings: ExportSettings = { ...DEFAULT_EXPORT_SETTINGS, aspect: "landscape" };

function request(over: Partial<VideoExportRequest> = {}): VideoExportRequest {
  return {
    projectName: "Song", karaokeLr: false, project: {} as VideoExportRequest["project"], analysis: {} as VideoExportRequest["analysis"],
    media: new Blob(), mix: null, image: null, settings, ...over,
  };
}

function env(run: VideoExportEnv["run"], desktop = true) {
  const saved: string[] = [];
  const downloaded: string[] = [];
  const e: VideoExportEnv = {
    run, desktop, pause: vi.fn(),
    saveDownload: async (name) => (saved.push(name), `/home/u/Downloads/${name.replace(".mp4", " (1).mp4")}`),
    browserDownload: (name) => void downloaded.push(name),
  };
  return { e, saved, downloaded };
}

const video = new Blob([new Uint8Array(1000)], { type: "video/mp4" });

describe("exporting the video", () => {
  it.each([
    ["the app saves into Downloads", true, false, ["Song-landscape-1080p.mp4"], [], "Song-landscape-1080p (1).mp4"],
    ["Karaoke L/R marks the name", true, true, ["Song-landscape-1080p-karaoke-lr.mp4"], [], "Song-landscape-1080p-karaoke-lr (1).mp4"],
    ["outside the app the browser downloads it", false, false, [], ["Song-landscape-1080p.mp4"], "Song-landscape-1080p.mp4"],
  ] as const)("%s", async (_, desktop, karaokeLr, savedNames, downloadedNames, fileName) => {
    const { e, saved, downloaded } = env(async () => video, desktop);
    const progress: number[] = [];
    const result = await exportVideo(request({ karaokeLr, onProgress: (f) => progress.push(f) }), e);
    expect([saved, downloaded]).toEqual([savedNames, downloadedNames]);
    expect(result.fileName).toBe(fileName);
    expect(result.size).toBe(1000);
    expect(result.path === null).toBe(!desktop);
    expect(e.pause).toHaveBeenCalledOnce();
    expect(progress[0]).toBe(0);
  });

  it("a cancel: \"Export cancelled\", nothing saved, no message shown", async () => {
    const controller = new AbortController();
    const { e, saved, downloaded } = env(async (req) => {
      req.onProgress?.(0.4);
      controller.abort();
      throw cancelledError();
    });
    const err = await exportVideo(request({ signal: controller.signal }), e).catch((x: unknown) => x);
    expect(err).toBeInstanceOf(DOMException);
    expect((err as Error).message).toBe(EXPORT_CANCELLED);
    expect([saved, downloaded]).toEqual([[], []]);
    expect(videoExportError(err)).toBeNull();
  });

  it.each([
    ["an encoder's own message", new Error("No audio encoder available for this format"), "No audio encoder available for this format"],
    ["a failure without a message", new Error(""), "Export failed"],
    ["something that is no error", "boom", "Export failed"],
  ])("a failure shows %s, nothing saved", async (_, thrown, shown) => {
    const { e, saved } = env(async () => {
      throw thrown;
    });
    const err = await exportVideo(request(), e).catch((x: unknown) => x);
    expect(videoExportError(err)).toBe(shown);
    expect(saved).toEqual([]);
  });
});
