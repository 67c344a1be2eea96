// The inspector and the font picker in the gallery: a slider drag is one
// undo step, a font from the (fake) computer is picked with its preview face.
import assert from "node:assert/strict";
import { join } from "node:path";

async function openGallery(page, origin) {
  await page.goto(`${origin}/#/gallery`);
  await page.getByTestId("gallery").waitFor();
  const toggle = page.getByRole("checkbox", { name: "Show the inspector and the font picker" });
  if ((await toggle.getAttribute("aria-checked")) !== "true") await toggle.click();
  await page.getByTestId("inspector").waitFor();
  return async () => JSON.parse(await page.getByTestId("inspector-values").textContent());
}

export const checks = [
  [
    "inspector: dragging the Spacing slider is one undo step and clears the template",
    async ({ page, origin }) => {
      const values = await openGallery(page, origin);
      const before = await values();
      assert.equal(before.lineHeight, 1.8);
      const input = page.getByTestId("inspector").getByLabel("Spacing", { exact: true });
      assert.equal(await input.inputValue(), "1.80×");
      const box = await input.locator("..").boundingBox();
      const y = box.y + box.height / 2;
      await page.mouse.move(box.x + box.width * 0.4, y);
      await page.mouse.down();
      for (let x = 0.4; x <= 0.9; x += 0.05) await page.mouse.move(box.x + box.width * x, y);
      await page.mouse.up();
      const after = await values();
      assert.ok(after.lineHeight > 2.5 && after.lineHeight <= 3, `lineHeight ${after.lineHeight}`);
      assert.equal(Math.round(after.lineHeight * 20), after.lineHeight * 20, "snapped to 0.05");
      assert.equal(after.steps, before.steps + 1);
      assert.equal(after.templateId, null);
      assert.equal(await input.inputValue(), `${after.lineHeight.toFixed(2)}×`);
    },
  ],
  [
    "font picker: web families first, an installed family picked in its preview face",
    async ({ page, origin, artifacts, native }) => {
      const values = await openGallery(page, origin);
      const faceCalls = () => native.state.calls.filter((c) => c.name === "font_faces").length;
      const callsBefore = faceCalls();
      await page.getByRole("button", { name: "Lyrics font" }).click();
      const list = page.getByRole("listbox");
      await list.waitFor();
      const first = await list.getByRole("option").first().textContent();
      assert.match(first, /^Kantumruy Pro/);
      assert.equal(await page.getByPlaceholder("Search fonts").evaluate((e) => e === document.activeElement), true);
      await page.getByPlaceholder("Search fonts").fill("gallery");
      const row = list.getByRole("option", { name: /Gallery Sans/ });
      await row.waitFor();
      assert.equal(await list.getByRole("option").count(), 1);
      assert.deepEqual(await list.getByText("Khmer web fonts").count(), 0);
      await page.waitForFunction(() => document.querySelector('[role=option][data-face="vnk-preview-Gallery Sans"]'));
      const drawnIn = await row.locator("span").first().evaluate((e) => getComputedStyle(e).fontFamily);
      assert.match(drawnIn, /vnk-preview-Gallery Sans/);
      await page.getByPlaceholder("Search fonts").fill("");
      await page.getByText("On this device").waitFor();
      await page.screenshot({ path: join(artifacts, "inspector-font-picker.png") });
      await page.getByPlaceholder("Search fonts").fill("gallery");
      await row.click();
      await list.waitFor({ state: "detached" });
      const after = await values();
      assert.equal(after.font, "Gallery Sans");
      assert.equal(await page.getByRole("button", { name: "Lyrics font" }).textContent(), "Gallery Sans");
      // The preview face is fetched at most once for the page, however often its row shows.
      assert.ok(faceCalls() - callsBefore <= 1, `font_faces asked ${faceCalls() - callsBefore} times`);
      await page.getByTestId("inspector").screenshot({ path: join(artifacts, "inspector.png") });
    },
  ],
  [
    "inspector: at the editor's width every worded choice shows its whole label",
    async ({ page, origin, artifacts }) => {
      await page.goto(`${origin}/`);
      const { cut, labels } = await page.evaluate(async () => {
        const L = await window.__vnkLab("inspector");
        const ui = await L.mountInspector({ width: L.EDITOR_WIDTH, every: true });
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const labels = [...ui.element.querySelectorAll("[role=group] > button > span")].map((s) => s.textContent);
        return { cut: L.cutLabels(ui.element), labels };
      });
      // The rows that have them: both "Place" rows, the romanized line's type, the fills.
      for (const label of ["Top", "Middle", "Bottom", "Regular", "Italic", "Palette", "Solid", "Lyrics"]) assert.ok(labels.includes(label), `${label} not shown`);
      assert.deepEqual(cut, []);
      const width = await page.evaluate(() => window.innerWidth);
      await page.screenshot({ path: join(artifacts, "inspector-place.png"), clip: { x: width - 272, y: 0, width: 272, height: 480 } });
    },
  ],
];
