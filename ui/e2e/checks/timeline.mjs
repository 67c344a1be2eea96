// The timeline in Chromium: a word dragged along its lane is one undo step, a
// click on a word seeks to it, Left seeks one second back, and Ctrl+wheel
// zooms around the pointer, and the transport bar plays, pauses and loops.
import assert from "node:assert/strict";
import { join } from "node:path";

const PROJECT = {
  id: "e2e-timeline",
  name: "Timeline",
  mode: "audio",
  mediaId: "m",
  mediaName: "song.wav",
  duration: 30,
  createdAt: 1,
  updatedAt: 1,
  lines: [
    { id: "a", words: [{ text: "ខ្ញុំ", start: 1, end: 1.5 }, { text: "ស្រឡាញ់", start: 2, end: 3 }] },
    { id: "b", words: [{ text: "អ្នក", start: 6, end: 7 }] },
  ],
};

const state = (page) =>
  page.evaluate(() => {
    const { store, clock } = window.__timeline;
    const E = window.__timelineLab.editor;
    const p = store.get(E.currentProject);
    return {
      words: p.lines.map((l) => l.words.map((w) => [w.start, w.end])),
      undoSteps: store.get(E.history).past.length,
      time: clock.time(),
      zoom: store.get(E.timelineZoom),
      selected: store.get(E.selectedLineId),
    };
  });

async function wordBox(page, line, index) {
  const box = await page.locator(`[data-testid="timeline-word"][data-line="${line}"][data-index="${index}"]`).boundingBox();
  assert.ok(box, `word ${line}/${index} is shown`);
  return box;
}

export const checks = [
  [
    "timeline: dragging a word is one undo step and a click on a word seeks",
    async ({ page, origin, artifacts }) => {
      await page.goto(`${origin}/`);
      await page.evaluate(async (project) => {
        const L = await window.__vnkLab("editor");
        window.__timelineLab = L;
        const peaks = new Float32Array(3000).map((_, i) => 0.2 + 0.7 * Math.abs(Math.sin(i / 37)));
        window.__timeline = await L.mountTimeline(project, { peaks });
      }, PROJECT);
      await page.getByTestId("timeline-word").first().waitFor();
      await page.evaluate(() => document.fonts.ready);
      await page.screenshot({ path: join(artifacts, "timeline.png") });

      const box = await wordBox(page, "a", 1);
      assert.ok(Math.abs(box.width - 78) < 1, `a 1 s word at 80 px/s is 78 px wide, got ${box.width}`);
      const y = box.y + box.height / 2;
      const x = box.x + box.width / 2;
      await page.mouse.move(x, y);
      await page.mouse.down();
      for (let dx = 5; dx <= 40; dx += 5) await page.mouse.move(x + dx, y);
      let got = await state(page);
      assert.deepEqual(got.words[0], [[1, 1.5], [2.5, 3.5]]);
      assert.equal(got.undoSteps, 0, "no undo step while dragging");
      await page.mouse.up();
      got = await state(page);
      assert.equal(got.undoSteps, 1, "the drag is one undo step");
      assert.equal(got.selected, "a");
      await page.screenshot({ path: join(artifacts, "timeline-dragged.png") });

      await page.keyboard.press("Control+z");
      got = await state(page);
      assert.deepEqual(got.words[0], [[1, 1.5], [2, 3]]);
      assert.equal(got.undoSteps, 0);
      await page.keyboard.press("Control+Shift+Z");
      assert.deepEqual((await state(page)).words[0], [[1, 1.5], [2.5, 3.5]]);

      // A press and release on the word without moving seeks to its start.
      const moved = await wordBox(page, "a", 1);
      await page.mouse.click(moved.x + moved.width / 2, moved.y + moved.height / 2);
      got = await state(page);
      assert.equal(got.undoSteps, 1, "a click leaves no undo step");
      assert.ok(Math.abs(got.time - 2.5) < 0.01, `the click seeks to the word's start, got ${got.time}`);
    },
  ],
  [
    "timeline: Left seeks one second back, and Ctrl+wheel zooms around the pointer",
    async ({ page, artifacts }) => {
      await page.evaluate(() => {
        window.__timeline.clock.seek(10);
        document.querySelector('[data-testid="timeline"]').focus();
      });
      await page.keyboard.press("ArrowLeft");
      let got = await state(page);
      assert.ok(Math.abs(got.time - 9) < 0.01, `Left seeks to 9 s, got ${got.time}`);
      await page.keyboard.press("Shift+ArrowLeft");
      assert.ok(Math.abs((await state(page)).time - 4) < 0.01);
      await page.waitForFunction(() => document.querySelector('[data-testid="timeline-playhead-time"]').textContent === "0:04.00");

      const view = await page.getByTestId("timeline").boundingBox();
      const anchorX = view.x + 300;
      const timeUnder = () =>
        page.evaluate((ax) => {
          const el = document.querySelector('[data-testid="timeline"]');
          const zoom = window.__timeline.store.get(window.__timelineLab.editor.timelineZoom);
          return (ax - el.getBoundingClientRect().left + el.scrollLeft) / zoom;
        }, anchorX);
      const before = await timeUnder();
      await page.mouse.move(anchorX, view.y + 60);
      await page.keyboard.down("Control");
      await page.mouse.wheel(0, -100);
      await page.keyboard.up("Control");
      await page.waitForFunction(() => window.__timeline.store.get(window.__timelineLab.editor.timelineZoom) > 200);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      got = await state(page);
      assert.ok(Math.abs(got.zoom - 80 * Math.E) < 0.01, `zoom ${got.zoom}`);
      assert.ok(Math.abs((await timeUnder()) - before) < 0.02, "the time under the pointer stays");
      await page.screenshot({ path: join(artifacts, "timeline-zoomed.png") });
    },
  ],
  [
    "transport: Space plays and pauses the song, the bar follows, and its time comes from the clock",
    async ({ page }) => {
      await page.evaluate(() => document.querySelector('[data-testid="timeline"]').focus());
      await page.keyboard.press("Home");
      await page.waitForFunction(() => document.querySelector('[data-testid="transport-time"]').textContent === "0:00.00");
      await page.keyboard.press("Space");
      await page.getByRole("button", { name: "Pause  Space" }).waitFor();
      await page.waitForFunction(() => window.__timeline.clock.time() > 0.2);
      await page.keyboard.press("Space");
      await page.getByRole("button", { name: "Play  Space" }).waitFor();
      // The paused time, shown by the clock's next frame.
      await page.waitForFunction(() => {
        const t = window.__timeline.clock.time();
        const text = document.querySelector('[data-testid="transport-time"]').textContent;
        return t > 0.2 && text === window.__timelineLab.formatTime(t);
      });
      await page.getByRole("button", { name: "Loop", exact: true }).click();
      assert.equal(await page.evaluate(() => window.__timeline.media.loop), true);
      await page.getByRole("button", { name: "Disable loop" }).waitFor();
      await page.evaluate(() => window.__timeline.unmount());
    },
  ],
];
