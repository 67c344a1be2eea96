// The export tab alone in Chromium with the fake native side, driven through
// its buttons: a WebM export runs (progress, then the file's name and size,
// saved into Downloads), a cancel saves nothing and shows no error, a full
// disk shows the native message, saves nothing and the next export works,
// and "Export audio" saves the mix as WAV.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const FULL_DISK = "No space left on device (os error 28)";
let dir = null;

const probe = (file, stream, entries) =>
  execFileSync("ffprobe", ["-v", "error", "-count_frames", "-select_streams", stream, "-show_entries", entries, "-of", "default=nw=1", file], { encoding: "utf8" }).trim();

/** Mounts the tab over a project whose song is the fixture `name`. */
const mount = (page, name) =>
  page.evaluate(async (name) => {
    window.__vnkTab?.unmount();
    const x = await window.__vnkLab("export");
    const song = await (await fetch(`/_export-panel-fixtures/${name}`)).blob();
    window.__vnkTab = await x.mountExportTab({ song: new Blob([song], { type: "audio/wav" }) });
  }, name);

/** Picks 480p and WebM, then waits for the codec list to show VP9. */
async function chooseSmallWebm(page) {
  const tab = page.getByTestId("export-tab");
  await tab.getByRole("button", { name: "Size" }).click();
  await page.getByRole("menuitem", { name: /^480p/ }).click();
  await tab.getByRole("button", { name: "WebM", exact: true }).click();
  await tab.getByRole("button", { name: "Codec" }).filter({ hasText: "VP9" }).waitFor({ timeout: 10_000 });
}

/** The texts a running export showed, recorded as they change. */
const watchRunning = (page) =>
  page.evaluate(() => {
    window.__vnkSeen = [];
    new MutationObserver(() => {
      const percent = document.querySelector('[data-testid="export-percent"]')?.textContent;
      const detail = document.querySelector('[data-testid="export-detail"]')?.textContent;
      if (percent && window.__vnkSeen.at(-1) !== `${percent} ${detail}`) window.__vnkSeen.push(`${percent} ${detail}`);
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });

const panelState = (page) => page.getByTestId("export-panel").getAttribute("data-state");
const toasts = (page) => page.locator("[data-sonner-toast]").allTextContents();

export const checks = [
  [
    "export panel: two songs (3 s and 30 s) served beside the page",
    async ({ page, origin }) => {
      dir = mkdtempSync(join(tmpdir(), "vnk-export-panel-"));
      for (const [name, seconds] of [["short.wav", 3], ["long.wav", 30]]) {
        execFileSync("ffmpeg", ["-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", `sine=frequency=220:sample_rate=44100:duration=${seconds}`,
          "-ac", "2", "-c:a", "pcm_s16le", join(dir, name)]);
      }
      await page.route(`${origin}/_export-panel-fixtures/*`, (route) => {
        const name = decodeURIComponent(new URL(route.request().url()).pathname.split("/").pop());
        if (!readdirSync(dir).includes(name)) return route.fulfill({ status: 404 });
        return route.fulfill({ status: 200, body: readFileSync(join(dir, name)), contentType: "application/octet-stream" });
      });
      await page.goto(`${origin}/`);
    },
  ],
  [
    "export panel: start, progress, then the file's name and size; the WebM is in Downloads",
    async ({ page, native, artifacts }) => {
      await mount(page, "short.wav");
      const tab = page.getByTestId("export-tab");
      assert.equal(await tab.getByTestId("export-output").textContent(), "1920×1080 · 30 fps · 0:03");
      await tab.getByRole("button", { name: "Codec" }).filter({ hasText: "H.264" }).waitFor({ timeout: 10_000 });
      await page.screenshot({ path: join(artifacts, "export-panel-idle.png") });
      await chooseSmallWebm(page);
      assert.equal(await tab.getByTestId("export-output").textContent(), "854×480 · 30 fps · 0:03");
      await watchRunning(page);
      await tab.getByTestId("export-video").click();
      await page.getByTestId("export-done").waitFor({ timeout: 60_000 });
      await page.screenshot({ path: join(artifacts, "export-panel-done.png") });
      const seen = await page.evaluate(() => window.__vnkSeen);
      assert.ok(seen.length >= 2 && seen[0].startsWith("0% "), JSON.stringify(seen));
      assert.ok(seen.every((s) => /^\d+% \d+\.\d× · (estimating|\d+:\d\d left)$/.test(s)), JSON.stringify(seen));
      assert.equal(await tab.getByTestId("export-file-name").textContent(), "Song-landscape-480p.webm");
      const path = "/home/user/Downloads/Song-landscape-480p.webm";
      const bytes = native.state.downloads.get(path);
      assert.ok(bytes, [...native.state.downloads.keys()].join(", "));
      const detail = await tab.getByTestId("export-done-detail").textContent();
      assert.match(detail, /^\d+\.\d MB · \d+s$/);
      assert.equal(detail.split(" MB")[0], (bytes.length / 1e6).toFixed(1));
      assert.equal(await tab.getByRole("button", { name: "Show in folder" }).count(), 1);
      assert.equal(await page.evaluate(() => window.__vnkTab.pauses()), 1);
      const file = join(dir, "out.webm");
      writeFileSync(file, bytes);
      assert.equal(probe(file, "v:0", "stream=codec_name,width,height,nb_read_frames"), "codec_name=vp9\nwidth=854\nheight=480\nnb_read_frames=90");
      await tab.getByRole("button", { name: "New export" }).click();
      assert.equal(await panelState(page), "idle");
    },
  ],
  [
    "export panel: Cancel goes back to idle, saves nothing and shows no error",
    async ({ page, native, artifacts }) => {
      await mount(page, "long.wav");
      const tab = page.getByTestId("export-tab");
      await tab.getByRole("button", { name: "Codec" }).filter({ hasText: "H.264" }).waitFor({ timeout: 10_000 });
      await tab.getByRole("button", { name: "WebM", exact: true }).click();
      await tab.getByRole("button", { name: "Codec" }).filter({ hasText: "VP9" }).waitFor({ timeout: 10_000 });
      const before = native.state.downloads.size;
      await tab.getByTestId("export-video").click();
      await page.waitForFunction(() => parseInt(document.querySelector('[data-testid="export-percent"]')?.textContent ?? "0") >= 3, null, { timeout: 60_000 });
      await page.screenshot({ path: join(artifacts, "export-panel-running.png") });
      await tab.getByRole("button", { name: "Cancel" }).click();
      await page.waitForFunction(() => document.querySelector('[data-testid="export-panel"]')?.dataset.state === "idle", null, { timeout: 10_000 });
      await page.waitForTimeout(300);
      assert.equal(native.state.downloads.size, before);
      assert.deepEqual(await toasts(page), []);
      assert.equal(await tab.getByTestId("export-video").isEnabled(), true);
    },
  ],
  [
    "export panel: a full disk shows the native message, leaves nothing, and the next export works",
    async ({ page, native, artifacts }) => {
      await mount(page, "short.wav");
      await chooseSmallWebm(page);
      const before = native.state.downloads.size;
      native.errors.save_download = FULL_DISK;
      try {
        await page.getByTestId("export-video").click();
        await page.locator("[data-sonner-toast]").filter({ hasText: FULL_DISK }).waitFor({ timeout: 60_000 });
        await page.screenshot({ path: join(artifacts, "export-panel-full-disk.png") });
      } finally {
        delete native.errors.save_download;
      }
      assert.equal(await panelState(page), "idle");
      assert.equal(native.state.downloads.size, before);
      await page.getByTestId("export-video").click();
      await page.getByTestId("export-done").waitFor({ timeout: 60_000 });
      assert.equal(await page.getByTestId("export-file-name").textContent(), "Song-landscape-480p.webm");
    },
  ],
  [
    "export panel: \"Export audio\" saves the mix as Song-mix.wav and says so",
    async ({ page, native }) => {
      const tab = page.getByTestId("export-tab");
      await tab.getByRole("button", { name: "WAV", exact: true }).click();
      await tab.getByTestId("export-audio").click();
      const toast = page.locator("[data-sonner-toast]").filter({ hasText: "Saved mix audio to Downloads" });
      await toast.waitFor({ timeout: 30_000 });
      const bytes = native.state.downloads.get("/home/user/Downloads/Song-mix.wav");
      assert.ok(bytes);
      assert.equal(bytes.length, 44 + 3 * 44100 * 4);
      assert.match(await toast.textContent(), /Song-mix\.wav · 0\.5 MB/);
      assert.equal(await tab.getByTestId("export-audio").textContent(), "Export audio");
    },
  ],
  [
    "export panel: clean up",
    async ({ page }) => {
      await page.evaluate(() => window.__vnkTab?.unmount());
      if (dir) rmSync(dir, { recursive: true, force: true });
    },
  ],
];
