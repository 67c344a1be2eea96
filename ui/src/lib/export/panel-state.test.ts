import { describe, expect, it } from "vitest";
import {
  canExportVideo, doneText, exportPanelStep, IDLE, isKaraokeLr, outputText, releasedUrl, runningText, sizeOptions,
  type ExportPanelEvent, type ExportPanelState,
} from "./panel-state";
import { audioButtonEnabled, audioButtonText, audioSources, effectiveAudioSource } from "./audio-section";

const running: ExportPanelState = { kind: "running", progress: 0.4, startedAt: 1000 };
const done: ExportPanelState = { kind: "done", url: "blob:a", path: "/d/Song-landscape-1080p.mp4", size: 12_345_678, fileName: "Song-landscape-1080p.mp4", seconds: 41.6 };
const finished: ExportPanelEvent = { type: "finished", url: "blob:a", path: "/d/Song-landscape-1080p.mp4", size: 12_345_678, fileName: "Song-landscape-1080p.mp4", seconds: 41.6 };

describe("export panel states", () => {
  const table: [string, ExportPanelState, ExportPanelEvent, ExportPanelState][] = [
    ["start from idle: running at 0", IDLE, { type: "start", at: 5 }, { kind: "running", progress: 0, startedAt: 5 }],
    ["start from done: running again", done, { type: "start", at: 5 }, { kind: "running", progress: 0, startedAt: 5 }],
    ["a second start while running changes nothing", running, { type: "start", at: 9 }, running],
    ["progress while running", running, { type: "progress", fraction: 0.5 }, { ...running, progress: 0.5 }],
    ["progress is held to 0…1", running, { type: "progress", fraction: 1.2 }, { ...running, progress: 1 }],
    ["progress inside the same whole percent keeps the state", running, { type: "progress", fraction: 0.4099 }, running],
    ["the next whole percent is shown", running, { type: "progress", fraction: 0.41 }, { ...running, progress: 0.41 }],
    ["late progress after a cancel is ignored", IDLE, { type: "progress", fraction: 0.5 }, IDLE],
    ["finished: done with the file", running, finished, done],
    ["a failure or cancel goes back to idle", running, { type: "failed" }, IDLE],
    ["\"New export\" leaves done", done, { type: "reset" }, IDLE],
    ["reset while running changes nothing", running, { type: "reset" }, running],
  ];
  it.each(table)("%s", (_, before, event, after) => {
    expect(exportPanelStep(before, event)).toEqual(after);
  });
  it("a report inside the shown percent gives back the very same state, so nothing renders", () => {
    expect(exportPanelStep(running, { type: "progress", fraction: 0.405 })).toBe(running);
  });

  const urls: [string, ExportPanelState, ExportPanelState, string | null][] = [
    ["leaving done releases its URL", done, IDLE, "blob:a"],
    ["done to running releases it", done, running, "blob:a"],
    ["a new file releases the old one", done, { ...done, url: "blob:b" }, "blob:a"],
    ["staying on the same file keeps it", done, done, null],
    ["nothing to release from running", running, done, null],
  ];
  it.each(urls)("%s", (_, before, after, released) => {
    expect(releasedUrl(before, after)).toBe(released);
  });
});

describe("panel texts", () => {
  const progress: [number, number, number, string, string][] = [
    // progress, elapsed s, song s, percentage, speed and time left
    [0, 0, 200, "0%", "0.0× · estimating"],
    [0.02, 2, 200, "2%", "2.0× · estimating"],
    [0.4, 40, 200, "40%", "2.0× · 1:00 left"],
    [0.999, 100, 200, "99%", "2.0× · 0:00 left"],
    [0.25, 150, 240, "25%", "0.4× · 7:30 left"],
  ];
  it.each(progress)("running at %f after %is of a %is song", (p, elapsed, length, percent, detail) => {
    expect(runningText(p, elapsed, length)).toEqual({ percent, detail });
  });

  it.each([
    [12_345_678, 41.6, "12.3 MB · 42s"],
    [40_000, 0.4, "0.0 MB · 0s"],
  ])("done: %i bytes in %fs", (size, seconds, text) => expect(doneText(size, seconds)).toBe(text));

  it.each([
    ["landscape", 1080, 30, 200, "1920×1080 · 30 fps · 3:20"],
    ["portrait", 480, 24, 9.6, "480×854 · 24 fps · 0:09"],
    ["square", 2160, 60, 61, "2160×2160 · 60 fps · 1:01"],
  ] as const)("output: %s %ip%i, %is", (aspect, r, fps, length, text) => expect(outputText(aspect, r, fps, length)).toBe(text));

  it("the size choices show each frame size as hint", () => {
    expect(sizeOptions("landscape").map((o) => `${o.label} ${o.hint}`)).toEqual([
      "480p 854×480", "720p 1280×720", "1080p 1920×1080", "1440p 2560×1440", "4K 3840×2160",
    ]);
    expect(sizeOptions("portrait")[0]!.hint).toBe("480×854");
  });
});

describe("when the video can be exported, and with which sound", () => {
  it.each([
    [true, ["avc"], true],
    [false, ["avc"], false],
    [true, [], false],
    [true, null, false],
  ] as const)("analysis %s, codecs %j → %s", (ready, offered, ok) => expect(canExportVideo(ready, offered)).toBe(ok));

  it.each([
    ["instrumental", true, "karaoke-lr", true],
    ["instrumental", true, "stereo", false],
    ["instrumental", false, "karaoke-lr", false],
    ["original", true, "karaoke-lr", false],
  ] as const)("track %s, stems ready %s, %s → karaoke L/R %s", (track, ready, channels, lr) =>
    expect(isKaraokeLr(track, ready, channels)).toBe(lr));
});

describe("audio file section", () => {
  it("offers the stems only when the project has them; without them the source is the mix", () => {
    expect(audioSources(false)).toEqual(["mix"]);
    expect(audioSources(true)).toEqual(["mix", "vocals", "background"]);
    expect(effectiveAudioSource("vocals", false)).toBe("mix");
    expect(effectiveAudioSource("vocals", true)).toBe("vocals");
  });

  it.each([
    [null, "Export audio"],
    [0, "Exporting… 0%"],
    [0.426, "Exporting… 43%"],
  ])("button text at progress %s", (p, text) => expect(audioButtonText(p)).toBe(text));

  it.each([
    ["ready, mix", { analysisReady: true, progress: null, source: "mix", stemsReady: false }, true],
    ["no analysis", { analysisReady: false, progress: null, source: "mix", stemsReady: true }, false],
    ["running", { analysisReady: true, progress: 0.3, source: "mix", stemsReady: true }, false],
    ["vocals before the stems are ready", { analysisReady: true, progress: null, source: "vocals", stemsReady: false }, false],
    ["background with stems ready", { analysisReady: true, progress: null, source: "background", stemsReady: true }, true],
  ] as const)("button enabled: %s", (_, input, ok) => expect(audioButtonEnabled(input)).toBe(ok));
});
