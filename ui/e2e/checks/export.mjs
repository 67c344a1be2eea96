// The video export in Chromium with the fake native side: a WebM (VP9 and
// Opus) saved through the bridge and read back by ffprobe; an MP4 that must
// carry AAC fails with the clear message here, where Chromium has no AAC
// encoder, and saves nothing.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const fixtures = new URL("../../window-tests/export.fixtures.sh", import.meta.url).pathname;
let dir = null;

const probe = (file, stream, entries) =>
  execFileSync("ffprobe", ["-v", "error", "-count_frames", "-select_streams", stream, "-show_entries", entries, "-of", "default=nw=1", file], { encoding: "utf8" }).trim();

export const checks = [
  [
    "export: a 10 s song served beside the page",
    async ({ page, origin }) => {
      dir = mkdtempSync(join(tmpdir(), "vnk-export-"));
      execFileSync("bash", [fixtures, dir], { stdio: "inherit" });
      await page.route(`${origin}/_export-fixtures/*`, (route) => {
        const name = decodeURIComponent(new URL(route.request().url()).pathname.split("/").pop());
        if (!readdirSync(dir).includes(name)) return route.fulfill({ status: 404 });
        return route.fulfill({ status: 200, body: readFileSync(join(dir, name)), contentType: "application/octet-stream" });
      });
      await page.goto(`${origin}/`);
    },
  ],
  [
    "export: WebM with VP9 and Opus, saved into Downloads",
    async ({ page, native }) => {
      const result = await page.evaluate(async () => {
        const x = await window.__vnkLab("export");
        const song = await (await fetch("/_export-fixtures/song.m4a")).blob();
        const settings = { aspect: "landscape", resolution: 480, fps: 24, quality: "medium", container: "webm", codec: "vp9" };
        const r = await x.exportSong({ song, name: "Song", settings });
        return { fileName: r.fileName, path: r.path, type: r.blob.type, frames: r.timings.frames };
      });
      assert.deepEqual(result, {
        fileName: "Song-landscape-480p.webm", path: "/home/user/Downloads/Song-landscape-480p.webm", type: "video/webm", frames: 240,
      });
      const file = join(dir, "out.webm");
      writeFileSync(file, native.state.downloads.get(result.path));
      assert.equal(probe(file, "v:0", "stream=codec_name,width,height,r_frame_rate,nb_read_frames"),
        "codec_name=vp9\nwidth=854\nheight=480\nr_frame_rate=24/1\nnb_read_frames=240");
      assert.equal(probe(file, "a:0", "stream=codec_name,channels"), "codec_name=opus\nchannels=2");
    },
  ],
  [
    "export: an MP4 that must carry AAC fails clearly where there is no AAC encoder",
    async ({ page, native }) => {
      const before = native.state.downloads.size;
      const result = await page.evaluate(async () => {
        const x = await window.__vnkLab("export");
        const song = await (await fetch("/_export-fixtures/song.m4a")).blob();
        const rate = 44100;
        const channel = new Float32Array(rate * 2);
        const mix = { numberOfChannels: 2, length: channel.length, sampleRate: rate, getChannelData: () => channel };
        const settings = { aspect: "landscape", resolution: 480, fps: 24, quality: "medium", container: "mp4", codec: "avc" };
        const aac = await x.exportSong({ song, name: "Aac", settings, mix, audioCodecs: ["aac"] }).then(() => "(saved)", (e) => e.message);
        return { aac, shown: x.videoExportError(new Error(aac)), canEncode: await x.pickAudioCodec(["aac"], 2, rate).then(() => true, () => false) };
      });
      // Chromium on Linux encodes no AAC: if that ever changes, this check must change with it.
      assert.equal(result.canEncode, false);
      assert.equal(result.aac, "No audio encoder available for this format");
      assert.equal(result.shown, "No audio encoder available for this format");
      assert.equal(native.state.downloads.size, before);
    },
  ],
  [
    "export: clean up the media files",
    async () => {
      if (dir) rmSync(dir, { recursive: true, force: true });
    },
  ],
];
