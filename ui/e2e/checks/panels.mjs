// The lyrics and media panels in Chromium, mounted on their own over the
// home screen with the fake native side: Space in the lyrics types, the
// align button walks its stages and the timed lines show, every timing file
// format lands as lines, a failed re-align keeps the line, separation waits
// for the desktop app, and an unreadable cover keeps the old one.
import assert from "node:assert/strict";
import { join } from "node:path";

const LYRICS = "ខ្ញុំ ស្រឡាញ់\nអ្នក";
const project = (over = {}) => ({
  id: "e2e-panels",
  name: "Panels",
  mode: "audio",
  mediaId: "m",
  mediaName: "song.wav",
  duration: 30,
  createdAt: 1,
  updatedAt: 1,
  lyrics: LYRICS,
  lines: [],
  ...over,
});
const LINES = [
  { id: "a", words: [{ text: "ខ្ញុំ ", start: 1, end: 1.5 }, { text: "ស្រឡាញ់", start: 2, end: 3 }] },
  { id: "b", words: [{ text: "អ្នក", start: 6, end: 7 }] },
  { id: "c", words: [{ text: "ភ្លៀង", start: 10, end: 11 }] },
];

const panel = (page) => page.getByTestId("panels-host");

/** Mounts both panels in a fixed box over the page; the page keeps `window.__panels`. */
async function mount(page, origin, over = {}, options = {}) {
  if (!page.url().startsWith(origin) || page.url().includes("#/project/")) await page.goto(`${origin}/#/`);
  await page.evaluate(async ({ p, options }) => {
    window.__panels?.unmount();
    document.querySelector("[data-testid=panels-host]")?.remove();
    const L = await window.__vnkLab("panels");
    window.__panelsLab = L;
    const host = document.createElement("div");
    host.dataset.testid = "panels-host";
    Object.assign(host.style, { position: "fixed", left: "0", top: "0", bottom: "0", width: "640px", zIndex: "50" });
    document.body.append(host);
    const duration = 30;
    const pcm16k = new Float32Array(duration * 16000);
    // The fake native side's stems are not audio: a stand-in mixer, and vocals that load after 400 ms.
    const env = {
      mixer: { load: async () => undefined, unload: () => undefined },
      analyse: () => new Promise((resolve) => setTimeout(() => resolve({ pcm16k }), 400)),
    };
    window.__panels = await L.mount(host, p, {
      analysis: { duration, pcm16k },
      media: new Blob([new Uint8Array(64)], { type: "audio/wav" }),
      desktop: options.desktop,
      env,
    });
  }, { p: project(over), options });
  await panel(page).getByTestId("lyrics-panel").waitFor();
}

const projectNow = (page) => page.evaluate(() => window.__panels.store.get(window.__panelsLab.editor.currentProject));
const lineWords = (p) => p.lines.map((l) => l.words.map((w) => [w.text, w.start, w.end]));

/** Records every label the align button shows until `stop()`. */
async function watchAlignLabels(page) {
  await page.evaluate(() => {
    const seen = (window.__alignLabels = []);
    const note = () => {
      const text = document.querySelector("[data-testid=align-button]")?.textContent ?? null;
      if (text && seen[seen.length - 1] !== text) seen.push(text);
    };
    note();
    window.__alignWatch = new MutationObserver(note);
    window.__alignWatch.observe(document.querySelector("[data-testid=panels-host]"), { subtree: true, childList: true, characterData: true });
  });
  return async () => page.evaluate(() => {
    window.__alignWatch.disconnect();
    return window.__alignLabels;
  });
}

export const checks = [
  [
    "panels: Space in the lyrics types; the align button walks its stages and the timed lines show",
    async ({ page, origin, artifacts }) => {
      await mount(page, origin);
      const area = page.getByTestId("lyrics-text");
      assert.equal(await area.getAttribute("spellcheck"), "false");
      await panel(page).getByRole("button", { name: "Timed lines" }).isDisabled().then((d) => assert.equal(d, true, "no lines: no timed lines"));
      await area.click();
      await page.keyboard.press("Control+End");
      await page.keyboard.press("Enter");
      await page.keyboard.type("ផ្កា");
      await page.keyboard.press("Space");
      await page.keyboard.type("រីក");
      const typed = await projectNow(page);
      assert.equal(typed.lyrics, `${LYRICS}\nផ្កា រីក`);
      assert.equal(await page.evaluate(() => window.__panels.media.paused), true, "Space in the text area does not play");
      assert.equal(await page.getByTestId("lyrics-count").textContent(), "3 lines");
      await page.screenshot({ path: join(artifacts, "panels-text.png"), clip: { x: 0, y: 0, width: 640, height: 900 } });

      // No stems yet: separate, then read the vocals, then align.
      const stop = await watchAlignLabels(page);
      await panel(page).getByRole("button", { name: "Align lyrics to the vocals" }).click();
      await page.getByTestId("timed-lines").waitFor();
      const labels = await stop();
      assert.deepEqual(labels.filter((l) => l !== "Align lyrics to the vocals"), ["Separating vocals…", "Aligning lyrics…"]);
      assert.equal(await panel(page).getByRole("button", { name: "Timed lines" }).getAttribute("aria-pressed"), "true");
      const aligned = await projectNow(page);
      assert.equal(aligned.lines.length, 3);
      assert.ok(aligned.stems, "the separation left stems");
      assert.equal(await page.getByTestId("lyric-row").count(), 3);
      await page.getByText("Aligned 3 lines").waitFor();
      await page.screenshot({ path: join(artifacts, "panels-timed.png"), clip: { x: 0, y: 0, width: 640, height: 900 } });

      // With stems whose vocals are still loading: "Reading the vocals…" until they arrive.
      await panel(page).getByRole("button", { name: "Text", exact: true }).click();
      await page.evaluate(() => window.__panels.store.set(window.__panelsLab.editor.vocalsPcm, null));
      const again = await watchAlignLabels(page);
      await panel(page).getByRole("button", { name: "Re-align all lines" }).click();
      await panel(page).getByRole("button", { name: "Reading the vocals…" }).waitFor();
      await page.evaluate(() => window.__panels.store.set(window.__panelsLab.editor.vocalsPcm, new Float32Array(30 * 16000)));
      await page.getByTestId("timed-lines").waitFor();
      assert.deepEqual((await again()).filter((l) => l !== "Re-align all lines"), ["Reading the vocals…", "Aligning lyrics…"]);
      await panel(page).getByRole("button", { name: "Text", exact: true }).click();
      assert.equal(await page.getByTestId("align-button").textContent(), "Re-align all lines");
    },
  ],
  [
    "panels: each timing file format lands as lines; a bad file changes nothing",
    async ({ page, origin }) => {
      await mount(page, origin);
      const words = [
        { text: "ខ្ញុំ", start: 0.5, end: 1 },
        { text: "ស្រឡាញ់។", start: 1, end: 1.6 },
        { text: "អ្នក", start: 3, actual_start: 2.5, end: 3.4 },
      ];
      const formats = [
        ["words.json", JSON.stringify({ language: "km", words })],
        ["words-array.json", JSON.stringify(words, null, 2)],
        ["words.jsonl", words.map((w) => JSON.stringify(w)).join("\r\n")],
      ];
      const expected = [[["ខ្ញុំ", 0.5, 1], ["ស្រឡាញ់។", 1, 1.6]], [["អ្នក", 2.5, 3.4]]];
      for (const [i, [name, text]] of formats.entries()) {
        await page.evaluate(() => window.__panels.store.set(window.__panelsLab.editor.currentProject, { ...window.__panels.store.get(window.__panelsLab.editor.currentProject), lines: [] }));
        if (i === 0) {
          // Through the menu's own chooser.
          await panel(page).getByRole("button", { name: "More" }).click();
          const [chooser] = await Promise.all([
            page.waitForEvent("filechooser"),
            page.getByRole("menuitem", { name: "Import timing (ZELTO JSON)" }).click(),
          ]);
          await chooser.setFiles({ name, mimeType: "application/json", buffer: Buffer.from(text) });
        } else {
          await page.getByTestId("timing-file").setInputFiles({ name, mimeType: "application/json", buffer: Buffer.from(text) });
        }
        await page.getByTestId("timed-lines").waitFor();
        const p = await projectNow(page);
        assert.deepEqual(lineWords(p), expected, name);
        assert.equal(p.lyrics, "ខ្ញុំស្រឡាញ់។\nអ្នក", name);
      }
      await page.getByText("Imported 2 lines").first().waitFor();
      // The same file again imports again (the chooser was reset).
      const before = await page.evaluate(() => window.__panels.store.get(window.__panelsLab.editor.history).past.length);
      await page.getByTestId("timing-file").setInputFiles({ name: "words.jsonl", mimeType: "application/json", buffer: Buffer.from(formats[2][1]) });
      await page.waitForFunction((n) => window.__panels.store.get(window.__panelsLab.editor.history).past.length > n, before);

      const kept = await projectNow(page);
      await page.getByTestId("timing-file").setInputFiles({ name: "bad.json", mimeType: "application/json", buffer: Buffer.from("[{\"text\": ") });
      await page.locator("[data-sonner-toast][data-type=error]").first().waitFor();
      assert.deepEqual(lineWords(await projectNow(page)), lineWords(kept));

      // "Clear timing" leaves the text.
      await panel(page).getByRole("button", { name: "More" }).click();
      await page.getByRole("menuitem", { name: "Clear timing" }).click();
      await page.getByTestId("lyrics-text").waitFor();
      const cleared = await projectNow(page);
      assert.deepEqual([cleared.lines, cleared.lyrics], [[], kept.lyrics]);
    },
  ],
  [
    "panels: a failed re-align shows its message and keeps the line; a good one re-times it",
    async ({ page, origin, native, artifacts }) => {
      await mount(page, origin, { lines: LINES, lyrics: "ខ្ញុំ ស្រឡាញ់\nអ្នក\nភ្លៀង", stems: { instrumental: "i", vocals: "v" } });
      const row = page.locator("[data-testid=lyric-row][data-line=b]");
      native.errors.align = "";
      try {
        await row.hover();
        await row.getByRole("button", { name: "Re-align this line" }).click();
        await page.getByText("Could not re-align this line").waitFor();
      } finally {
        delete native.errors.align;
      }
      assert.deepEqual(lineWords(await projectNow(page)), LINES.map((l) => l.words.map((w) => [w.text, w.start, w.end])));
      // The fake aligner times a word from the start of what it is given: the end of line a.
      await row.hover();
      await row.getByRole("button", { name: "Re-align this line" }).click();
      await page.waitForFunction(() => window.__panels.store.get(window.__panelsLab.editor.currentProject).lines[1].words[0].start === 3);
      // Mute the vocals of line c, then unmute them.
      const c = page.locator("[data-testid=lyric-row][data-line=c]");
      await c.hover();
      await c.getByRole("button", { name: "Mute vocals on this line" }).click();
      assert.deepEqual((await projectNow(page)).vocals.mutes, [{ start: 9.95, end: 11.1 }]);
      await page.mouse.move(600, 800);
      assert.equal(await c.getByRole("button", { name: "Unmute vocals on this line" }).isVisible(), true);
      await page.evaluate(() => {
        const E = window.__panelsLab.editor;
        window.__panels.store.set(E.activeLineId, "c");
        window.__panels.store.set(E.selectedLineId, "a");
      });
      await page.screenshot({ path: join(artifacts, "panels-rows.png"), clip: { x: 0, y: 0, width: 640, height: 900 } });
      await c.getByRole("button", { name: "Unmute vocals on this line" }).click();
      assert.deepEqual((await projectNow(page)).vocals.mutes, []);
    },
  ],
  [
    "panels: while playing, the active line's row scrolls to the middle of the list",
    async ({ page, origin }) => {
      const many = Array.from({ length: 80 }, (_, i) => ({ id: `l${i}`, words: [{ text: `ជួរ ${i + 1}`, start: i * 2, end: i * 2 + 1.5 }] }));
      await mount(page, origin, { lines: many, duration: 170 });
      const offset = (id) => page.evaluate((id) => {
        const list = document.querySelector("[data-testid=timed-lines]");
        const row = list.querySelector(`[data-line="${id}"]`).getBoundingClientRect();
        const box = list.getBoundingClientRect();
        return { off: row.top + row.height / 2 - (box.top + box.height / 2), top: list.scrollTop };
      }, id);
      const set = (cell, value) => page.evaluate(([cell, value]) => window.__panels.store.set(window.__panelsLab.editor[cell], value), [cell, value]);
      // Paused: the list stays where it is.
      await set("activeLineId", "l30");
      await page.waitForTimeout(400);
      assert.equal((await offset("l30")).top, 0);
      await set("playing", true);
      await set("activeLineId", "l41");
      let at = await offset("l41");
      for (let i = 0; i < 40 && Math.abs(at.off) > 2; i++) {
        await page.waitForTimeout(50);
        at = await offset("l41");
      }
      assert.ok(Math.abs(at.off) <= 2 && at.top > 0, `the active row sits ${at.off} px from the middle`);
      await set("playing", false);
    },
  ],
  [
    "panels in the editor page: Space in the lyrics types a space, a row click seeks the page's clock",
    async ({ page, origin, artifacts }) => {
      await page.goto(`${origin}/#/`);
      await page.getByTestId("home").waitFor();
      await page.evaluate(() => {
        window.__panels?.unmount();
        window.__panels = null;
        document.querySelector("[data-testid=panels-host]")?.remove();
      });
      const id = await page.evaluate((lines) => window.__vnkLab("editor").then((L) => L.storeProject({ name: "Panels", lyrics: "ភ្លៀង ធ្លាក់\nអ្នក", lines }, 12)), LINES.slice(0, 2));
      await page.goto(`${origin}/#/project/${id}`);
      await page.locator('[data-testid="editor"][data-ready]').waitFor();
      const lyrics = page.getByTestId("lyrics-panel");
      const clock = () => page.evaluate(() => window.__vnkLab("editor").then((L) => ({ time: L.playbackClock().time(), paused: L.playbackClock().paused })));
      // The page first moves to just after the first lyric; then a row click seeks.
      for (let i = 0; i < 100 && (await clock()).time === 0; i++) await page.waitForTimeout(50);
      await lyrics.locator("[data-testid=lyric-row][data-line=b]").click({ position: { x: 12, y: 8 } });
      for (let i = 0; i < 40 && (await clock()).time !== 6; i++) await page.waitForTimeout(50);
      assert.equal((await clock()).time, 6);
      await page.screenshot({ path: join(artifacts, "panels-editor.png") });
      await lyrics.getByRole("button", { name: "Text", exact: true }).click();
      const area = page.getByTestId("lyrics-text");
      await area.click();
      await page.keyboard.press("Control+End");
      await page.keyboard.type("ក");
      await page.keyboard.press("Space");
      await page.keyboard.type("ខ");
      assert.equal(await area.inputValue(), "ភ្លៀង ធ្លាក់\nអ្នកក ខ");
      await page.waitForTimeout(300);
      assert.equal((await clock()).paused, true, "Space in the lyrics does not play");
    },
  ],
  [
    "panels: \"Separate vocals\" waits for the desktop app",
    async ({ page, origin, artifacts }) => {
      await mount(page, origin, {}, { desktop: false });
      assert.equal(await panel(page).getByRole("button", { name: "Separate vocals" }).isDisabled(), true);
      await page.getByText("Vocal separation runs in the Vornaki desktop app.").waitFor();
      await page.screenshot({ path: join(artifacts, "panels-media-browser.png"), clip: { x: 320, y: 0, width: 320, height: 900 } });
    },
  ],
  [
    "panels: a cover image that cannot be decoded keeps the old one",
    async ({ page, origin, artifacts }) => {
      await mount(page, origin);
      const picture = await page.screenshot({ clip: { x: 0, y: 0, width: 160, height: 90 } });
      await page.getByTestId("cover-file").setInputFiles({ name: "cover.png", mimeType: "image/png", buffer: picture });
      await page.getByTestId("cover-picture").waitFor();
      const first = await projectNow(page);
      assert.ok(first.imageId, "the cover is set");
      assert.equal(first.style.background.useMedia, true);
      await page.evaluate(() => (window.__cover = window.__panels.store.get(window.__panelsLab.editor.coverImage)));
      await page.getByTestId("cover-file").setInputFiles({ name: "broken.png", mimeType: "image/png", buffer: Buffer.from("not a picture") });
      await page.getByText("That image could not be read").waitFor();
      assert.equal((await projectNow(page)).imageId, first.imageId);
      assert.equal(await page.evaluate(() => window.__panels.store.get(window.__panelsLab.editor.coverImage) === window.__cover), true);
      assert.ok(await page.evaluate((id) => window.__panelsLab.projectStore().getMedia(id).then((b) => b !== null), first.imageId));
      await page.screenshot({ path: join(artifacts, "panels-media.png"), clip: { x: 320, y: 0, width: 320, height: 900 } });
      await panel(page).getByRole("button", { name: "Remove image" }).click();
      await page.getByText("Drop or choose an image").waitFor();
      assert.equal((await projectNow(page)).imageId, null);
      await page.evaluate(() => {
        window.__panels.unmount();
        document.querySelector("[data-testid=panels-host]")?.remove();
      });
    },
  ],
];
