// Visualizers, backgrounds and effects in Chromium: deterministic pixels,
// blur and grey the same on an in-document canvas and an OffscreenCanvas,
// contact sheets, and draw times (VNK_VISUALS_BENCH=full: 300 frames of
// every piece at 1080p and 4K, else a short run at 1080p).
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";

const savePng = (dir, name, dataUrl) => writeFileSync(join(dir, name), Buffer.from(dataUrl.split(",")[1], "base64"));

export const checks = [
  [
    "visualizers: deterministic pixels, contact sheets",
    async ({ page, origin, artifacts }) => {
      await page.goto(`${origin}/`);
      const out = await page.evaluate(async () => {
        const v = await window.__vnkLab("visuals");
        await document.fonts.load('700 40px "Kantumruy Pro"', "ស្រឡាញ់");
        const hashes = {};
        const stable = {};
        for (const kind of v.KINDS) {
          const a = v.canvas(480, 270);
          const b = v.canvas(480, 270);
          v.drawVisualizerFrame(a, kind);
          v.drawVisualizerFrame(b, kind);
          hashes[kind] = v.pixelHash(a);
          stable[kind] = hashes[kind] === v.pixelHash(b);
        }
        const url = async (c) => {
          const blob = await c.convertToBlob({ type: "image/png" });
          return await new Promise((r) => { const fr = new FileReader(); fr.onload = () => r(fr.result); fr.readAsDataURL(blob); });
        };
        const R = await window.__vnkLab("render");
        await R.loadFonts();
        const templates = await url(v.templateSheet(R.SHEET_TIME, R.levelsAt(R.SHEET_TIME)));
        return { hashes, stable, sheet: await url(v.visualizerSheet()), effects: await url(v.effectSheet()), templates };
      });
      savePng(artifacts, "visualizers-chromium.png", out.sheet);
      savePng(artifacts, "effects-chromium.png", out.effects);
      savePng(artifacts, "templates-chromium.png", out.templates);
      assert.deepEqual(Object.values(out.stable).filter((ok) => !ok), []);
      assert.equal(new Set(Object.values(out.hashes)).size, 14);
    },
  ],
  [
    "cover image: blur and grey match between the preview canvas and an OffscreenCanvas",
    async ({ page }) => {
      const out = await page.evaluate(async () => {
        const v = await window.__vnkLab("visuals");
        const picture = v.testPicture(1600, 1000);
        const res = {};
        for (const [name, over] of [
          ["blur", (s) => Object.assign(s.background, { blur: 40, dim: 0 })],
          ["mono", (s) => Object.assign(s.background, { blur: 6, mono: true, dim: 0 })],
          ["sharp", (s) => Object.assign(s.background, { blur: 0, dim: 0 })],
        ]) {
          const a = v.canvas(960, 540, true);
          const b = v.canvas(960, 540);
          v.drawCoverFrame(a, picture, over);
          v.drawCoverFrame(b, picture, over);
          res[name] = { ...v.compare(a, b), detail: v.detail(b) };
        }
        return res;
      });
      for (const r of Object.values(out)) assert.ok(r.meanDiff < 0.5, JSON.stringify(out));
      assert.ok(out.mono.maxChroma <= 2, JSON.stringify(out.mono));
      assert.ok(out.blur.detail < out.sharp.detail * 0.15, JSON.stringify(out));
    },
  ],
  [
    "visualizers and effects: draw times",
    async ({ page, artifacts }) => {
      const full = process.env.VNK_VISUALS_BENCH === "full";
      const figures = await page.evaluate(async (full) => {
        const v = await window.__vnkLab("visuals");
        const out = {};
        for (const [W, H] of full ? [[1920, 1080], [3840, 2160]] : [[1920, 1080]]) {
          for (const piece of [...v.KINDS, ...v.EFFECTS]) out[`${piece} ${H}p`] = v.benchmark(piece, W, H, full ? 300 : 20);
          out[`cover layer prepare ${H}p`] = v.coverPrepTime(W, H, full ? 5 : 1);
        }
        return out;
      }, full);
      writeFileSync(join(artifacts, "visuals-bench-chromium.json"), JSON.stringify(figures, null, 1));
      assert.ok(Object.keys(figures).length > 0);
    },
  ],
];
