// Lyric timing in Chromium: this engine's Khmer grapheme cuts and the pieces
// cut from them, and a whole-song alignment through the bridge (fake native
// side; the real engines and the separation's progress events are checked in
// the app's own window).
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";

export const checks = [
  [
    "Khmer pieces keep subscripts with their consonants and draw like the whole word",
    async ({ page, origin, artifacts }) => {
      await page.goto(`${origin}/`);
      const got = await page.evaluate(async () => {
        const T = await window.__vnkLab("timing");
        const cuts = [...new Intl.Segmenter("km", { granularity: "grapheme" }).segment("ស្រឡាញ់")].map((s) => s.segment);
        const pieces = T.wordsToLines(["ស្រឡាញ់"], [{ text: "ស្", start: 0, end: 1 }, { text: "រឡាញ់", start: 1, end: 2 }])[0].words.map((w) => w.text);
        const font = '64px "Noto Sans Khmer"';
        await document.fonts.load(font, "ស្រឡាញ់");
        const canvas = T.drawPieces([["ស្រឡាញ់"], cuts, pieces], font);
        const png = new Uint8Array(await (await canvas.convertToBlob({ type: "image/png" })).arrayBuffer());
        return { cuts, pieces, starts: [0, 1, 2, 3, 4, 5, 6].filter(T.clusterStart("ស្រឡាញ់")), kept: T.rowDifference(canvas, 0, 2), png: [...png] };
      });
      writeFileSync(join(artifacts, "timing-khmer-pieces.png"), Uint8Array.from(got.png));
      assert.deepEqual(got.cuts, ["ស្រ", "ឡា", "ញ់"]);
      assert.deepEqual(got.pieces, ["ស្រ", "ឡាញ់"]);
      assert.deepEqual(got.starts, [0, 3, 5]);
      assert.ok(got.kept < 40, `pieces differ from the whole word in ${got.kept} pixels`);
    },
  ],
  [
    "a whole-song alignment through the bridge separates first and lands every word on its line",
    async ({ page }) => {
      const got = await page.evaluate(async () => {
        const T = await window.__vnkLab("timing");
        const store = T.createStore();
        const notes = [];
        const note = (kind) => (title, description) => notes.push([kind, title, description ?? null]);
        const env = T.timingEnv({ store, notify: { success: note("success"), warning: note("warning"), error: note("error") } });
        const media = new Blob([new Uint8Array([1, 2, 3, 4])], { type: "audio/wav" });
        const project = T.sampleProject({ id: "e2e-timing", mediaId: "e2e-media", lyrics: "ខ្ញុំ ស្រឡាញ់\nអ្នក" });
        await env.projects.putProject(project);
        await env.projects.putMedia("e2e-media", media);
        store.set(T.editor.currentProject, project);
        store.set(T.editor.mediaBlob, media);
        // A stand-in mixer and analysis: the fake native side's stems are not audio.
        env.mixer = { load: async () => undefined, unload: () => undefined };
        env.analyse = async () => ({ pcm16k: new Float32Array(16000 * 3) });
        await T.autoAlign(env);
        const p = store.get(T.editor.currentProject);
        return { notes, stems: !!p.stems, source: p.alignSource, lines: p.lines.map((l) => l.words.map((w) => [w.text, w.start, w.end])) };
      });
      assert.equal(got.stems, true);
      assert.equal(got.source, "vocals");
      // The fake aligner times each space-separated word 0.5 s apart.
      assert.deepEqual(got.lines, [[["ខ្ញុំ ", 0, 0.4], ["ស្រឡាញ់", 0.5, 0.9]], [["អ្នក", 1, 1.4]]]);
      assert.deepEqual(got.notes.map((n) => n[1]), ["Aligned 2 lines"]);
    },
  ],
];
