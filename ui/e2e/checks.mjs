// The end-to-end checks, in order; each gets the page, the server's origin,
// the fake native side and the artifacts folder.
import assert from "node:assert/strict";
import { join } from "node:path";

const LYRIC_FAMILIES = [
  "Kantumruy Pro", "Noto Sans Khmer", "Noto Serif Khmer", "Battambang", "Hanuman", "Siemreap",
  "Koulen", "Moul", "Bayon", "Dangrek", "Kdam Thmor Pro", "Fasthand",
];

export const checks = [
  [
    "the page loads and does the ready handshake",
    async ({ page, origin, native }) => {
      await page.goto(`${origin}/`);
      await page.getByTestId("home").waitFor();
      await page.waitForFunction(() => document.title.length > 0);
      for (let i = 0; i < 50 && !native.state.ready; i++) await page.waitForTimeout(50);
      assert.equal(native.state.ready, true);
    },
  ],
  [
    "the twelve lyric families load from the page itself",
    async ({ page, artifacts }) => {
      const status = await page.evaluate(async (families) => {
        const out = {};
        for (const f of families) {
          await document.fonts.load(`400 24px "${f}"`, "ក");
          const faces = [...document.fonts].filter((face) => face.family.replace(/"/g, "") === f);
          out[f] = faces.some((face) => face.status === "loaded") && document.fonts.check(`400 24px "${f}"`, "ក");
        }
        return out;
      }, LYRIC_FAMILIES);
      assert.deepEqual(status, Object.fromEntries(LYRIC_FAMILIES.map((f) => [f, true])));
      await page.screenshot({ path: join(artifacts, "home.png") });
    },
  ],
  [
    "the gallery shows every control",
    async ({ page, origin, artifacts }) => {
      await page.goto(`${origin}/#/gallery`);
      await page.getByTestId("gallery").waitFor();
      await page.evaluate(() => document.fonts.ready);
      await page.screenshot({ path: join(artifacts, "gallery.png"), fullPage: true });
      for (const name of ["Size", "Scale", "Layout", "Idle colour", "Outline colour", "Opacity"]) {
        assert.equal(await page.getByLabel(name, { exact: true }).count() > 0, true, name);
      }
    },
  ],
  [
    "slider: a click types, a drag snaps to the step",
    async ({ page }) => {
      const values = async () => JSON.parse(await page.getByTestId("values").textContent());
      const input = page.getByLabel("Scale", { exact: true });
      const bar = input.locator("..");
      const box = await bar.boundingBox();
      const y = box.y + box.height / 2;
      // A click with a 3-pixel wobble changes nothing and focuses the text field.
      await page.mouse.move(box.x + 60, y);
      await page.mouse.down();
      await page.mouse.move(box.x + 63, y);
      await page.mouse.up();
      assert.equal((await values()).scale, 1.85);
      assert.equal(await input.evaluate((el) => el === document.activeElement), true);
      await page.keyboard.press("Escape");
      // A drag sets values on the 0.05 grid only.
      await page.mouse.move(box.x + 20, y);
      await page.mouse.down();
      for (let x = 20; x <= box.width * 0.7; x += 7) await page.mouse.move(box.x + x, y);
      await page.mouse.up();
      const scale = (await values()).scale;
      assert.equal(Number(scale.toFixed(2)), scale);
      assert.ok(scale > 1 && scale < 3, String(scale));
      // Typing with a unit commits the number.
      const size = page.getByLabel("Size", { exact: true });
      await size.focus();
      await size.fill("72px");
      await size.press("Enter");
      assert.equal((await values()).size, 72);
    },
  ],
  [
    "colour field: hex typing and the picker",
    async ({ page, artifacts }) => {
      const values = async () => JSON.parse(await page.getByTestId("values").textContent());
      const hex = page.getByLabel("Hex colour").first();
      await hex.focus();
      await hex.fill("ABC");
      await hex.press("Enter");
      assert.equal((await values()).idle, "#aabbcc");
      const pct = page.getByLabel("Opacity");
      await pct.focus();
      await pct.fill("150 %");
      await pct.press("Enter");
      assert.equal((await values()).idleOpacity, 1);
      await page.getByLabel("Idle colour").click();
      const square = page.getByTestId("sv-square").last();
      await square.waitFor();
      await page.screenshot({ path: join(artifacts, "gallery-picker.png") });
      // A drag inside the opened picker sets the colour; the field's opacity
      // (half, so that any pointer position would change it) stays.
      await page.keyboard.press("Escape");
      await pct.focus();
      await pct.fill("50");
      await pct.press("Enter");
      await page.getByLabel("Idle colour").click();
      await square.waitFor();
      const before = await values();
      assert.equal(before.idleOpacity, 0.5);
      const box = await square.boundingBox();
      await page.mouse.move(box.x + 10, box.y + 10);
      await page.mouse.down();
      for (let k = 1; k <= 8; k++) await page.mouse.move(box.x + 10 + k * 0.1 * box.width, box.y + 10 + k * 0.08 * box.height);
      await page.mouse.up();
      const after = await values();
      assert.notEqual(after.idle, before.idle);
      assert.equal(after.idleOpacity, before.idleOpacity);
      await page.screenshot({ path: join(artifacts, "gallery-picker-dragged.png") });
      await page.keyboard.press("Escape");
      // Focusing and leaving a colour field commits nothing.
      const outline = page.getByLabel("Hex colour").nth(1);
      await outline.focus();
      await outline.blur();
      assert.equal((await values()).stroke, "#24B1B1");
    },
  ],
  [
    "installed fonts: one font_faces per family, preview face registered",
    async ({ page, origin, native }) => {
      await page.goto(`${origin}/#/gallery`);
      const item = page.getByTestId("installed-Gallery Sans");
      await item.waitFor();
      await page.waitForFunction(() => document.querySelector('[data-testid="installed-Gallery Sans"]')?.dataset.face);
      assert.equal(await item.getAttribute("data-face"), "vnk-preview-Gallery Sans");
      const loaded = await page.evaluate(() =>
        [...document.fonts].filter((f) => f.family.replace(/"/g, "") === "vnk-preview-Gallery Sans").map((f) => [f.status, f.style]),
      );
      assert.deepEqual(loaded, [["loaded", "normal"]]);
      const faces = native.state.calls.filter((c) => c.name === "font_faces");
      assert.equal(faces.length, 1);
      // ensureFonts loads both faces of the installed family once.
      await page.evaluate(async () => {
        const b = window.__vnkGallery;
        await Promise.all([b.ensureFonts('700 40px "Gallery Sans", "Kantumruy Pro", sans-serif'), b.loadInstalledFamily("Gallery Sans")]);
      });
      const family = await page.evaluate(() =>
        [...document.fonts].filter((f) => f.family.replace(/"/g, "") === "Gallery Sans").map((f) => `${f.weight} ${f.style} ${f.status}`).sort(),
      );
      assert.deepEqual(family, ["400 normal loaded", "700 italic loaded"]);
      assert.equal(native.state.calls.filter((c) => c.name === "font_faces").length, 2);
    },
  ],
  [
    "the bridge over the real transport: headers, raw bodies, split stems, native texts",
    async ({ page, native }) => {
      const out = await page.evaluate(async () => {
        const b = window.__vnkGallery;
        const words = await b.alignLyrics(new Float32Array([0.5, -1, 0.25]), "ស្រឡាញ់ 100%\nខ្ញុំ");
        const stems = await b.separateVocals(new Blob([new Uint8Array([1, 2, 3])]));
        let refused = null;
        try {
          await b.writeProject("/tmp/song.txt", new Uint8Array([1]));
        } catch (err) {
          refused = err.message;
        }
        const saved = await b.saveDownload("សួស្តី 1%.wav", new Blob([new Uint8Array([9])]));
        return {
          words: words.map((w) => w.text),
          instrumental: stems.instrumental.size,
          vocals: [...new Uint8Array(await stems.vocals.arrayBuffer())],
          type: stems.vocals.type,
          refused,
          saved,
        };
      });
      assert.deepEqual(out, {
        words: ["ស្រឡាញ់", "100%", "ខ្ញុំ"],
        instrumental: 0,
        vocals: [1, 2, 3],
        type: "audio/wav",
        refused: "Vornaki projects end in .vnk",
        saved: "/home/user/Downloads/សួស្តី 1%.wav",
      });
      const align = native.state.calls.find((c) => c.name === "align");
      assert.match(align.headers["x-text"], /^%E1%9E%9F.*%20100%25%0A%E1%9E%81/);
      assert.equal(align.headers["content-type"], "application/octet-stream");
      assert.equal(align.size, 12);
    },
  ],
  [
    "large bodies travel in parts both ways, byte-exact",
    async ({ page, native }) => {
      const out = await page.evaluate(async () => {
        const b = window.__vnkGallery;
        const size = (5 << 20) + 3;
        const bytes = new Uint8Array(size);
        for (let i = 0; i < size; i++) bytes[i] = (i * 7 + 3) & 255;
        await b.writeProject("/tmp/big.vnk", bytes);
        const back = new Uint8Array(await b.readProject("/tmp/big.vnk"));
        let same = back.length === size;
        for (let i = 0; same && i < size; i++) same = back[i] === bytes[i];
        return { same, length: back.length };
      });
      assert.deepEqual(out, { same: true, length: (5 << 20) + 3 });
      const write = native.state.calls.find((c) => c.name === "write_project" && c.headers["x-vnk-upload"]);
      assert.ok(write, "the body went in parts");
      assert.equal(write.size, (5 << 20) + 3, "the command got the whole body");
      assert.equal(native.state.held.size, 0, "every reply part was fetched");
      assert.equal(native.state.uploads.size, 0);
    },
  ],
];
