// The page's audio in Chromium: the analysis worker, the stem mixer's
// events, offline mixdowns, M4A where Chromium has no AAC encoder, and the
// audio export through the bridge. The media files come from the same
// script as the real window's audio tests. VNK_AUDIO_BENCH=1 adds timings.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const media = new URL("../../window-tests/audio-media.sh", import.meta.url).pathname;
const bench = process.env.VNK_AUDIO_BENCH === "1";
let dir = null;

function failed(checks) {
  return checks.filter((c) => !c.ok).map((c) => `${c.name}: ${JSON.stringify(c.detail)}`);
}

/** Runs a function of the "audio-checks" lab with the named fixture files as Blobs. */
async function inPage(page, fn, names) {
  return page.evaluate(
    async ([fn, names]) => {
      const files = {};
      for (const n of names) files[n] = await (await fetch(`/_audio-fixtures/${n}`)).blob();
      const lab = await window.__vnkLab("audio-checks");
      return lab[fn](...names.map((n) => files[n]));
    },
    [fn, names],
  );
}

export const checks = [
  [
    "audio: media files for the checks, served beside the page",
    async ({ page, origin }) => {
      dir = mkdtempSync(join(tmpdir(), "vnk-audio-"));
      execFileSync("bash", [media, dir, "analysis", "mixer", ...(bench ? ["bench"] : [])], { stdio: "inherit" });
      await page.route(`${origin}/_audio-fixtures/*`, (route) => {
        const name = decodeURIComponent(new URL(route.request().url()).pathname.split("/").pop());
        if (!readdirSync(dir).includes(name)) return route.fulfill({ status: 404 });
        return route.fulfill({ status: 200, body: readFileSync(join(dir, name)), contentType: "application/octet-stream" });
      });
      await page.goto(`${origin}/`);
    },
  ],
  [
    "audio: the analysis worker (counts, silence, AAC, MP3, bad files)",
    async ({ page }) => {
      const names = ["song.wav", "silence.wav", "song.m4a", "song.mp3", "video.mp4", "ac3.mka", "noise.bin"];
      const result = await page.evaluate(async (names) => {
        const files = {};
        for (const n of names) files[n] = await (await fetch(`/_audio-fixtures/${n}`)).blob();
        return (await window.__vnkLab("audio-checks")).analysisChecks(files);
      }, names);
      assert.deepEqual(failed(result), []);
      assert.equal(result.length, 12);
    },
  ],
  [
    "audio: the stem mixer's events (play, pause, seek, ended, loop)",
    async ({ page }) => {
      // A real click: Chromium lets an AudioContext run only after a user gesture.
      await page.mouse.click(5, 5);
      const result = await inPage(page, "mixerEventChecks", ["acc.wav", "voc.wav"]).catch(async (err) => {
        throw err;
      });
      assert.deepEqual(failed(result), []);
      assert.equal(result.length, 9);
    },
  ],
  [
    "audio: offline mixdowns, stereo and Karaoke L/R",
    async ({ page }) => {
      // Longer stems for the mixdown (6 s).
      execFileSync("bash", [media, dir, "export"], { stdio: "inherit" });
      const result = await inPage(page, "mixdownChecks", ["acc.wav", "voc.wav"]);
      assert.deepEqual(failed(result), []);
      assert.equal(result.length, 8);
    },
  ],
  [
    "audio: M4A export fails clearly where the engine has no AAC encoder",
    async ({ page }) => {
      const result = await page.evaluate(async () => (await (await window.__vnkLab("audio-checks")).m4aChecks()).checks);
      assert.deepEqual(failed(result), []);
      assert.ok(result.length >= 1);
    },
  ],
  [
    "audio: the Karaoke L/R export saves through the bridge",
    async ({ page, native }) => {
      const result = await page.evaluate(async () => {
        const get = async (n) => (await fetch(`/_audio-fixtures/${n}`)).blob();
        const lab = await window.__vnkLab("audio-checks");
        return lab.karaokeExportChecks(await get("acc.wav"), await get("voc.wav"));
      });
      assert.deepEqual(failed(result.checks), []);
      assert.deepEqual(result.saved, ["/home/user/Downloads/Duet-karaoke-lr.wav"]);
      const bytes = native.state.downloads.get("/home/user/Downloads/Duet-karaoke-lr.wav");
      assert.equal(bytes.length, 44 + 6 * 44100 * 4);
      assert.equal(Buffer.from(bytes.subarray(0, 4)).toString("latin1"), "RIFF");
    },
  ],
  ...(bench
    ? [[
        "audio: benchmarks on a 4-minute song, analysis stages on a 5-minute one",
        async ({ page, artifacts }) => {
          const figures = await page.evaluate(async () => {
            const song = await (await fetch("/_audio-fixtures/bench-song.m4a")).blob();
            const long = await (await fetch("/_audio-fixtures/long.wav")).blob();
            const lab = await window.__vnkLab("audio-checks");
            return { ...(await lab.benchAudio(song)), ...(await lab.analysisStages(long)) };
          });
          console.log(`        chromium audio: ${JSON.stringify(figures)}`);
          writeFileSync(join(artifacts, "audio-bench.json"), JSON.stringify(figures, null, 1));
        },
      ]]
    : []),
  [
    "audio: media files removed",
    async ({ page, origin }) => {
      await page.unroute(`${origin}/_audio-fixtures/*`);
      if (dir) rmSync(dir, { recursive: true, force: true });
    },
  ],
];
