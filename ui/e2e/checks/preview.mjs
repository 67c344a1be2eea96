// The preview stage in Chromium, mounted on its own over a Khmer sample song:
// the canvas's pixel size follows the stage and the display's pixel ratio,
// the lyrics are drawn at a word's time, frames come only from the clock,
// a click plays and pauses, an aspect change is one undo step, and the badge,
// label line, timing overlay and thumbnail show what the editor's cells hold.
import assert from "node:assert/strict";
import { join } from "node:path";

// The stage's page-side handle, set up by mount().
const inPage = (page, fn, arg) => page.evaluate(fn, arg);

async function mountStage(page, origin, options = {}) {
  if (!page.url().startsWith(origin)) await page.goto(`${origin}/`);
  await inPage(page, async (options) => {
    window.__preview?.unmount();
    window.__preview?.host.remove();
    const L = await window.__vnkLab("preview");
    window.__previewLab = L;
    const host = document.createElement("div");
    Object.assign(host.style, { position: "fixed", left: "0", top: "0", zIndex: "100", background: "#121212" });
    document.body.append(host);
    const project = L.sampleProject(options.project ?? {});
    window.__preview = L.mount(host, project, options.mount ?? {});
    await document.fonts.ready;
    await window.__preview.frames(3);
  }, options);
}

const canvasInfo = (page) =>
  inPage(page, () => {
    const c = window.__preview.canvas();
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height };
  });

/** Pixels of the canvas that differ between two snapshots (taken in the page). */
const snapshot = (page, key) =>
  inPage(page, (key) => {
    const c = window.__preview.canvas();
    const ctx = c.getContext("2d");
    (window.__shots ??= {})[key] = ctx.getImageData(0, 0, c.width, c.height).data;
  }, key);
const differing = (page, a, b) =>
  inPage(page, ([a, b]) => {
    const x = window.__shots[a];
    const y = window.__shots[b];
    let n = 0;
    for (let i = 0; i < x.length; i += 4) if (Math.abs(x[i] - y[i]) + Math.abs(x[i + 1] - y[i + 1]) + Math.abs(x[i + 2] - y[i + 2]) > 24) n++;
    return n / (x.length / 4);
  }, [a, b]);

/** Seeks the stand-in song and waits for the frame. */
const seek = (page, t) => inPage(page, async (t) => {
  window.__preview.clock.seek(t);
  await window.__preview.frames(2);
}, t);

/** Resizes the host so the stage's area is exactly w × h CSS pixels. */
const fitArea = (page, w, h) => inPage(page, async ([w, h]) => {
  const { host, frames } = window.__preview;
  const area = host.querySelector('[data-testid="preview-area"]');
  const dw = host.clientWidth - area.clientWidth;
  const dh = host.clientHeight - area.clientHeight;
  Object.assign(host.style, { width: `${w + dw}px`, height: `${h + dh}px` });
  await frames(3);
}, [w, h]);

export const checks = [
  [
    "preview: the canvas holds the stage at the display's pixel ratio, at most 1.5 and 1920 pixels",
    async ({ page, origin, artifacts }) => {
      await mountStage(page, origin);
      const landscape = await canvasInfo(page);
      assert.equal(landscape.cssHeight, Math.floor((landscape.cssWidth * 9) / 16), `a 16:9 stage: ${JSON.stringify(landscape)}`);
      assert.deepEqual([landscape.width, landscape.height], [landscape.cssWidth, landscape.cssHeight], "dpr 1 draws one pixel per CSS pixel");
      await page.screenshot({ path: join(artifacts, "preview-stage.png"), clip: { x: 0, y: 0, width: 868, height: 560 } });

      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 900, deviceScaleFactor: 2, mobile: false });
      try {
        await mountStage(page, origin, { project: { aspect: "portrait" } });
        const cases = [
          [900, 1600, [900, 1600, 1080, 1920]], // m = 1920 / 1600 = 1.2
          [600, 1100, [600, 1066, 900, 1599]], // a 600 × 1066 stage: m = 1.5
          [2000, 900, [506, 899, 759, 1349]], // portrait in a wide area: 9 wide for 16 high
        ];
        for (const [w, h, expected] of cases) {
          await fitArea(page, w, h);
          const got = await canvasInfo(page);
          assert.deepEqual([got.cssWidth, got.cssHeight, got.width, got.height], expected, `area ${w}×${h}`);
        }
        const centred = await inPage(page, () => {
          const a = document.querySelector('[data-testid="preview-area"]').getBoundingClientRect();
          const c = window.__preview.canvas().getBoundingClientRect();
          return Math.abs(c.left - a.left - (a.right - c.right));
        });
        assert.ok(centred <= 1, `the portrait stage is centred (off by ${centred})`);
      } finally {
        await cdp.send("Emulation.clearDeviceMetricsOverride");
        await cdp.detach();
      }
    },
  ],
  [
    "preview: lyrics are drawn at a word's time, only on the clock's frames, and the line at the playhead is active",
    async ({ page, origin, artifacts }) => {
      await mountStage(page, origin);
      const active = () => inPage(page, () => window.__preview.store.get(window.__previewLab.editor.activeLineId));
      assert.equal(await active(), null);
      // The sample's first line starts at 6 s; its third word is sung about 7 s in.
      await seek(page, 7.05);
      assert.equal(await active(), "s0");
      await snapshot(page, "sung");
      await page.screenshot({ path: join(artifacts, "preview-lyrics.png"), clip: { x: 0, y: 0, width: 868, height: 560 } });
      await inPage(page, async () => {
        const { store, frames } = window.__preview;
        const E = window.__previewLab.editor;
        E.replaceProject((p) => ({ ...p, lines: [] }), store);
        // The page renders, hands the renderer the new scene, and the clock draws it.
        for (let i = 0; i < 100 && store.get(E.activeLineId) !== null; i++) await frames(1);
        await frames(1);
      });
      await snapshot(page, "bare");
      const share = await differing(page, "sung", "bare");
      assert.ok(share > 0.01, `the lyrics change ${share} of the pixels`);
      assert.equal(await active(), null, "no lines, no active line");

      // A paused clock draws nothing, even when the page renders again; a redraw request does.
      const probe = () => inPage(page, () => Array.from(window.__preview.canvas().getContext("2d").getImageData(5, 5, 1, 1).data.slice(0, 3)));
      await inPage(page, async () => {
        const { store, frames, canvas } = window.__preview;
        const ctx = canvas().getContext("2d");
        ctx.fillStyle = "#ff00ff";
        ctx.fillRect(0, 0, 20, 20);
        window.__previewLab.editor.replaceProject((p) => ({ ...p, name: "Renamed" }), store);
        await frames(4);
      });
      assert.deepEqual(await probe(), [255, 0, 255], "no frame drawn while paused");
      await inPage(page, async () => {
        window.__preview.clock.invalidate();
        await window.__preview.frames(2);
      });
      assert.notDeepEqual(await probe(), [255, 0, 255], "a redraw request draws");
    },
  ],
  [
    "preview: a click on the canvas plays and pauses; an aspect change is one undo step",
    async ({ page, origin, artifacts }) => {
      await mountStage(page, origin);
      const paused = () => inPage(page, () => window.__preview.clock.paused);
      assert.equal(await paused(), true);
      await page.getByTestId("preview-canvas").click();
      assert.equal(await paused(), false);
      await page.waitForTimeout(300);
      assert.ok(await inPage(page, () => window.__preview.clock.time() > 0.2), "the time runs");
      await page.getByTestId("preview-canvas").click();
      assert.equal(await paused(), true);

      const state = () => inPage(page, () => {
        const { store } = window.__preview;
        const E = window.__previewLab.editor;
        const c = window.__preview.canvas();
        return { aspect: store.get(E.currentProject).aspect, steps: store.get(E.history).past.length, ratio: c.width / c.height, label: document.querySelector('[data-testid="preview-resolution"]').textContent };
      });
      assert.equal((await state()).label, "1920×1080");
      assert.equal(await page.getByRole("button", { name: "Landscape 16:9" }).getAttribute("aria-pressed"), "true");
      await page.getByRole("button", { name: "Portrait 9:16" }).click();
      await inPage(page, () => window.__preview.frames(3));
      let s = await state();
      assert.equal(s.aspect, "portrait");
      assert.equal(s.steps, 1, "one undo step");
      assert.equal(s.label, "1080×1920");
      assert.ok(Math.abs(s.ratio - 9 / 16) < 0.01, `portrait canvas ${s.ratio}`);
      await page.getByRole("button", { name: "Portrait 9:16" }).click();
      assert.equal((await state()).steps, 1, "choosing the current aspect is no step");
      await page.getByRole("button", { name: "Square 1:1" }).click();
      assert.equal((await state()).label, "1080×1080");
      await inPage(page, () => {
        window.__previewLab.editor.undo(window.__preview.store);
        window.__previewLab.editor.undo(window.__preview.store);
      });
      await inPage(page, () => window.__preview.frames(3));
      s = await state();
      assert.equal(s.aspect, "landscape");
      assert.ok(Math.abs(s.ratio - 16 / 9) < 0.01, `landscape again ${s.ratio}`);
    },
  ],
  [
    "preview: the label line names the template until the style is edited; the badge shows the analysis state",
    async ({ page, origin }) => {
      await mountStage(page, origin, { mount: { analysis: "pending" } });
      const text = (id) => page.getByTestId(id).textContent();
      assert.equal(await text("preview-template"), "Blue Story");
      assert.match(await text("analysis-badge"), /^Analyzing audio…$/);
      await inPage(page, () => window.__previewLab.editor.setStyleField("text", "size", 80, window.__preview.store));
      assert.equal(await text("preview-template"), "Custom");
      await inPage(page, () => window.__preview.store.set(window.__previewLab.editor.analysisError, "The song could not be decoded"));
      assert.equal(await text("analysis-badge"), "Audio analysis failed: The song could not be decoded");
      await inPage(page, () => {
        const { store } = window.__preview;
        const E = window.__previewLab.editor;
        store.set(E.analysisError, null);
        store.set(E.analysis, window.__previewLab.syntheticAnalysis(48));
      });
      assert.equal(await page.getByTestId("analysis-badge").count(), 0, "hidden once the analysis is there");
      await mountStage(page, origin, { project: { templateId: "user-1" } });
      assert.equal(await text("preview-template"), "Custom template");
    },
  ],
  [
    "preview: the timing overlay walks its steps with the separation's percentage",
    async ({ page, origin, artifacts }) => {
      await mountStage(page, origin);
      const steps = () => page.getByTestId("timing-step").evaluateAll((els) => els.map((e) => `${e.textContent.trim()}:${e.dataset.state}`));
      const set = (align, separation) => inPage(page, ([align, separation]) => {
        const { store } = window.__preview;
        const E = window.__previewLab.editor;
        store.set(E.alignProgress, align && { ...align, started: Date.now() - align.ago });
        store.set(E.separationProgress, separation);
      }, [align, separation]);
      assert.equal(await page.getByTestId("timing-overlay").count(), 0);
      await set({ stage: "separate", separating: true, ago: 65_000 }, { stage: "model", progress: 0 });
      assert.deepEqual(await steps(), ["Separate vocals:active", "Read vocals:next", "Align lyrics:next"]);
      assert.equal(await page.getByTestId("separation-percent").count(), 0, "no percentage before the separation moves");
      await set({ stage: "separate", separating: true, ago: 65_000 }, { stage: "separate", progress: 0.42 });
      assert.equal(await page.getByTestId("separation-percent").textContent(), "42%");
      assert.match(await page.getByTestId("timing-overlay").textContent(), /Timing lyrics/);
      assert.match(await page.getByTestId("timing-elapsed").textContent(), /^1:0[56]$/, "65 s as minutes and seconds");
      const bar = await page.getByTestId("separation-bar").evaluate((e) => e.style.width);
      assert.equal(bar, "42%");
      await page.screenshot({ path: join(artifacts, "preview-overlay.png"), clip: { x: 0, y: 0, width: 868, height: 560 } });
      const seconds = async () => {
        const [m, s] = (await page.getByTestId("timing-elapsed").textContent()).split(":").map(Number);
        return m * 60 + s;
      };
      const before = await seconds();
      await page.waitForTimeout(1600); // refreshed every 500 ms
      assert.ok((await seconds()) > before, "the elapsed time is refreshed");
      await set({ stage: "separate", separating: true, ago: 0 }, { stage: "separate", progress: 0.004 });
      assert.equal(await page.getByTestId("separation-bar").evaluate((e) => e.style.width), "2%", "the bar starts at 2 %");
      await set({ stage: "vocals", separating: true, ago: 0 }, { stage: "encode", progress: 1 });
      assert.deepEqual(await steps(), ["Separate vocals:done", "Read vocals:active", "Align lyrics:next"]);
      await set({ stage: "align", separating: false, ago: 0 }, null);
      assert.deepEqual(await steps(), ["Read vocals:done", "Align lyrics:active"]);
      await set(null, null);
      assert.equal(await page.getByTestId("timing-overlay").count(), 0);
    },
  ],
  [
    "preview: a 480-pixel JPEG thumbnail lands on the project about 3 s after the stage opens, without an undo step",
    async ({ page, origin }) => {
      await mountStage(page, origin);
      const thumb = () => inPage(page, () => window.__preview.store.get(window.__previewLab.editor.currentProject).thumb);
      await page.waitForTimeout(1500);
      assert.equal(await thumb(), null, "none in the first seconds");
      await page.waitForFunction(() => window.__preview.store.get(window.__previewLab.editor.currentProject).thumb !== null, null, { timeout: 4000 });
      const info = await inPage(page, async () => {
        const { store } = window.__preview;
        const E = window.__previewLab.editor;
        const p = store.get(E.currentProject);
        const img = new Image();
        img.src = p.thumb;
        await img.decode();
        const c = window.__preview.canvas();
        return { head: p.thumb.slice(0, 23), width: img.naturalWidth, height: img.naturalHeight, expected: Math.round((480 * c.height) / c.width), steps: store.get(E.history).past.length, updatedAt: p.updatedAt };
      });
      assert.deepEqual(info, { head: "data:image/jpeg;base64,", width: 480, height: info.expected, expected: info.expected, steps: 0, updatedAt: 1 });
      // Without an analysis no thumbnail is taken.
      await mountStage(page, origin, { mount: { analysis: "pending" } });
      await page.waitForTimeout(3600);
      assert.equal(await thumb(), null);
      await inPage(page, () => {
        window.__preview.unmount();
        window.__preview.host.remove();
        window.__preview = null;
      });
    },
  ],
];
