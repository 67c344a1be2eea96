// The lyric renderer in Chromium: identical pixels for the same frame, the
// agreement of two output sizes, the contact sheets, and draw timings
// (VNK_RENDER_BENCH=1 for the full 300 frames per case).
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";

const frames = process.env.VNK_RENDER_BENCH === "1" ? 300 : 10;

async function savePng(page, artifacts, name, expr) {
  const b64 = await page.evaluate(async (what) => {
    const R = await window.__vnkLab("render");
    const canvas = what === "sheet" ? R.contactSheet() : R.closeUp();
    const blob = await canvas.convertToBlob({ type: "image/png" });
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, expr);
  writeFileSync(join(artifacts, name), Buffer.from(b64, "base64"));
}

export const checks = [
  [
    "renderer: the sample song plays on its own page",
    async ({ page, origin, artifacts }) => {
      await page.goto(`${origin}/#/renderer`);
      await page.getByTestId("renderer-preview").waitFor();
      await page.evaluate(() => document.fonts.ready);
      await page.waitForTimeout(6500); // the first line starts 6 s in
      const colours = await page.evaluate(() => {
        const c = document.querySelector("[data-testid=renderer-preview] canvas");
        const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        const seen = new Set();
        for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        return seen.size;
      });
      await page.screenshot({ path: join(artifacts, "renderer-page.png") });
      assert.ok(colours > 50, `only ${colours} colours on the live frame`);
    },
  ],
  [
    "renderer: fonts, identical frames, two sizes agree",
    async ({ page, origin }) => {
      await page.goto(`${origin}/`);
      const out = await page.evaluate(async () => {
        const R = await window.__vnkLab("render");
        const fonts = await R.loadFonts();
        const hashes = R.frameHashes();
        const agree = R.scaleAgreement(R.styleFor("classic", "box", "Battambang"));
        return { fonts, hashes, meanDiff: agree.meanDiff, farShare: agree.farShare };
      });
      console.log(`        scale agreement: mean ${out.meanDiff.toFixed(3)}, far ${out.farShare.toFixed(5)}`);
      assert.ok(Object.values(out.fonts).every(Boolean), JSON.stringify(out.fonts));
      assert.equal(out.hashes.again, out.hashes.first);
      assert.equal(out.hashes.fresh, out.hashes.first);
      assert.notEqual(out.hashes.later, out.hashes.first);
      assert.ok(out.meanDiff < 1.5 && out.farShare < 0.004, JSON.stringify(out));
    },
  ],
  [
    "renderer: contact sheets of every layout and highlight",
    async ({ page, artifacts }) => {
      await savePng(page, artifacts, "renderer-chromium.png", "sheet");
      await savePng(page, artifacts, "renderer-chromium-close.png", "close");
    },
  ],
  [
    "renderer: what a frame allocates after warm-up",
    async ({ page }) => {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("HeapProfiler.enable");
      const rows = [];
      for (const [layout, highlight] of [["scroll", "wipe"], ["classic", "box"], ["single", "pop"], ["word", "underline"], ["duet", "fade"]]) {
        await page.evaluate(async ([l, h]) => (await window.__vnkLab("render")).keepRenderer(1920, 1080, l, h, 120), [layout, highlight]);
        await cdp.send("HeapProfiler.collectGarbage");
        await cdp.send("HeapProfiler.startSampling", { samplingInterval: 256, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true });
        await page.evaluate(async () => (await window.__vnkLab("render")).drawMore(300));
        const { profile } = await cdp.send("HeapProfiler.stopSampling");
        let bytes = 0;
        const by = new Map();
        const walk = (node) => {
          bytes += node.selfSize;
          const at = `${node.callFrame.functionName || "(anonymous)"}:${node.callFrame.lineNumber}`;
          by.set(at, (by.get(at) ?? 0) + node.selfSize);
          node.children.forEach(walk);
        };
        walk(profile.head);
        const top = [...by].sort((a, b) => b[1] - a[1]).slice(0, 3).map(([f, b]) => `${f} ${Math.round(b / 300)}`);
        rows.push(`${layout}/${highlight} ${Math.round(bytes / 300)} B (${top.join("; ")})`);
      }
      console.log(`        sampled allocation per 1080p frame after warm-up: ${rows.join(", ")}`);
      await cdp.detach();
    },
  ],
  [
    "renderer: draw timings",
    async ({ page }) => {
      const out = await page.evaluate(async (n) => {
        const R = await window.__vnkLab("render");
        return { hd: R.benchAll(1920, 1080, n), uhd: R.benchAll(3840, 2160, n) };
      }, frames);
      for (const [size, all] of [["1920x1080", out.hd], ["3840x2160", out.uhd]]) {
        const medians = Object.values(all).map((v) => v.median);
        console.log(`        ${size} (${frames} frames): worst median ${Math.max(...medians)} ms; ${JSON.stringify(all)}`);
        assert.equal(medians.length, 30);
      }
    },
  ],
];
