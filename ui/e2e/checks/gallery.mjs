// The editor's sidebar with its template gallery, mounted on its own over a
// project, then inside the editor page: the thumbnails, applying a template
// as one undo step, "Save current", deleting a template the project uses,
// the save label.
import assert from "node:assert/strict";
import { join } from "node:path";

const SAVE = 'button[aria-label="Save  Ctrl+S"]';
const SAVE_DIRTY = 'button[aria-label="Save  Ctrl+S (unsaved changes)"]';
const UNDO = 'button[aria-label="Undo  Ctrl+Z"]';
const REDO = 'button[aria-label="Redo  Shift+Ctrl+Z"]';
const PATH = "/home/user/Gallery.vnk";

/** The sidebar in a 320 px column over a saved project, with no user templates stored. */
async function mountSidebar(page, origin) {
  await page.goto(`${origin}/#/`);
  await page.getByTestId("home").waitFor();
  await page.evaluate(async (path) => {
    const lab = await window.__vnkLab("gallery");
    const { projectStore } = await window.__vnkLab("app");
    for (const t of await projectStore().listTemplates()) await projectStore().deleteTemplate(t.id);
    const host = document.createElement("div");
    host.style.cssText = "position:fixed;inset:0 auto 0 0;width:320px;z-index:40;background:#121212";
    host.dataset.testid = "sidebar-host";
    document.body.append(host);
    window.__sidebar = await lab.mount(host, lab.sampleProject({ name: "Gallery song", updatedAt: 1000, file: { path, savedAt: 2000 } }));
  }, PATH);
  await page.getByTestId("sidebar").waitFor();
}

const state = (page) =>
  page.evaluate(() => {
    const s = window.__sidebar;
    const p = s.project();
    return { templateId: p.templateId, palette: p.style.palette, steps: s.steps(), mine: s.userTemplates().map((t) => t.name) };
  });

async function until(what, test, tries = 200) {
  for (let i = 0; i < tries; i++) {
    if (await test()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`gave up waiting for ${what}`);
}

const card = (page, name) => page.getByTestId("template-card").filter({ has: page.getByText(name, { exact: true }) });
const thumbnailOf = (page, name) => card(page, name).getByTestId("template-thumbnail").getAttribute("src");

export const checks = [
  [
    "gallery: every built-in card gets a thumbnail; applying one is one undo step; the save label follows",
    async ({ page, origin, native, artifacts }) => {
      await mountSidebar(page, origin);
      await page.locator(SAVE).waitFor();
      assert.equal(await page.locator(UNDO).isDisabled(), true, "undo in a fresh project");
      assert.equal(await page.locator(REDO).isDisabled(), true);
      assert.deepEqual(await page.getByRole("tab").allTextContents(), ["Lyrics", "Themes", "Media"]);

      await page.getByRole("tab", { name: "Themes" }).click();
      const gallery = page.getByTestId("template-gallery");
      assert.deepEqual(await gallery.getByRole("group", { name: "Categories" }).getByRole("button").allTextContents(),
        ["All", "Visualizer", "Minimal", "Cinematic", "Social", "Video"]);
      await gallery.getByText("Tweak a theme in the inspector, then save it to reuse.").waitFor();
      assert.equal(await page.getByTestId("builtin-count").textContent(), "28");
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="builtin-templates"] [data-testid="template-thumbnail"]').length === 28,
        null, { timeout: 30000 });
      const sources = await page.locator('[data-testid="builtin-templates"] [data-testid="template-thumbnail"]').evaluateAll((imgs) =>
        imgs.map((i) => [i.src.slice(0, 23), i.naturalWidth, i.naturalHeight]));
      assert.deepEqual(new Set(sources.map(String)), new Set([["data:image/jpeg;base64,", 640, 360].map(String).join()]));
      await page.screenshot({ path: join(artifacts, "template-gallery.png") });

      await gallery.getByRole("button", { name: "Video", exact: true }).click();
      assert.equal(await page.getByTestId("builtin-count").textContent(), "7");
      await gallery.getByRole("button", { name: "All", exact: true }).click();

      const before = await state(page);
      await card(page, "Noir").getByRole("button").first().click();
      const after = await state(page);
      assert.equal(after.templateId, "builtin:noir");
      assert.equal(after.steps, before.steps + 1);
      assert.equal(await card(page, "Noir").getAttribute("data-selected"), "true");
      await card(page, "Noir").getByLabel("Current template").waitFor();
      await page.locator(SAVE_DIRTY).waitFor();
      await page.getByTestId("unsaved-dot").waitFor();

      await page.locator(UNDO).click();
      assert.deepEqual(await state(page), before);
      await page.locator(REDO).click();
      assert.equal((await state(page)).templateId, "builtin:noir");

      await page.locator(SAVE_DIRTY).click();
      await page.locator(SAVE).waitFor();
      assert.equal(await page.getByTestId("unsaved-dot").count(), 0);
      assert.ok(native.state.files.has(PATH), "the save wrote the project's file");
      await page.getByText("Saved", { exact: true }).waitFor();
    },
  ],
  [
    "gallery: Save current adds a card with the applied template's thumbnail; deleting it keeps the template id",
    async ({ page, artifacts }) => {
      // Aurora is an audio template: the saved copy draws the same picture.
      await card(page, "Aurora").getByRole("button").first().click();
      const aurora = await thumbnailOf(page, "Aurora");
      await page.getByRole("button", { name: "Save current" }).click();
      await page.getByText("Saves colors, visualizer, text and effects as a reusable template.").waitFor();
      const field = page.getByPlaceholder("Template name");
      assert.equal(await field.evaluate((e) => e === document.activeElement), true);
      await field.fill("   ");
      assert.equal(await page.getByRole("button", { name: "Save template" }).isDisabled(), true);
      await field.fill("  Green glow ");
      await field.press("Enter");
      await page.getByText("Saved “Green glow”").waitFor();
      assert.equal(await field.count(), 0, "the popover closed");

      const mine = page.getByTestId("my-templates");
      await mine.getByTestId("template-thumbnail").waitFor();
      const saved = await state(page);
      assert.deepEqual(saved.mine, ["Green glow"]);
      assert.equal(await mine.getByTestId("template-card").getAttribute("data-selected"), "true");
      assert.equal(await mine.getByTestId("template-thumbnail").getAttribute("src"), aurora);
      await page.screenshot({ path: join(artifacts, "template-gallery-saved.png") });

      // A second one goes at the end.
      await page.getByRole("button", { name: "Save current" }).click();
      await page.getByPlaceholder("Template name").fill("Second");
      await page.getByRole("button", { name: "Save template" }).click();
      await page.getByText("Saved “Second”").waitFor();
      assert.deepEqual((await state(page)).mine, ["Green glow", "Second"]);

      const using = (await state(page)).templateId;
      const last = mine.getByTestId("template-card").last();
      await last.hover();
      await last.getByRole("button", { name: "Delete template Second" }).click();
      await page.waitForFunction(() => window.__sidebar.userTemplates().length === 1);
      assert.equal(await mine.getByTestId("template-card").count(), 1);
      assert.equal((await state(page)).templateId, using, "the project keeps the deleted template's id");
      const stored = await page.evaluate(async () => (await (await window.__vnkLab("app")).projectStore().listTemplates()).map((t) => t.name));
      assert.deepEqual(stored, ["Green glow"]);
      await page.evaluate(() => {
        window.__sidebar.unmount();
        document.querySelector('[data-testid="sidebar-host"]').remove();
      });
    },
  ],
  [
    "gallery in the editor page: the preview follows an applied, saved and deleted template; the name field edits the project",
    async ({ page, origin, artifacts }) => {
      const id = await page.evaluate(async () => {
        const { projectStore } = await window.__vnkLab("app");
        for (const t of await projectStore().listTemplates()) await projectStore().deleteTemplate(t.id);
        const L = await window.__vnkLab("editor");
        return L.storeProject({ name: "Gallery road", templateId: "builtin:blue-story" }, 6);
      });
      await page.goto(`${origin}/#/project/${id}`);
      await page.locator('[data-testid="editor"][data-ready]').waitFor();
      const label = page.getByTestId("preview-template");
      await until("the preview's label", async () => (await label.textContent()) === "Blue Story");
      assert.equal(await page.locator(UNDO).isDisabled(), true, "undo in a freshly opened project");

      await page.getByRole("tab", { name: "Themes" }).click();
      await card(page, "Pop").getByTestId("template-thumbnail").waitFor({ timeout: 30000 });
      await card(page, "Pop").getByRole("button").first().click();
      await until("Pop in the preview", async () => (await label.textContent()) === "Pop");
      await page.locator(UNDO).click();
      await until("Blue Story again after one undo", async () => (await label.textContent()) === "Blue Story");
      assert.equal(await page.locator(UNDO).isDisabled(), true);
      await page.locator(REDO).click();
      await until("Pop after redo", async () => (await label.textContent()) === "Pop");

      await page.getByRole("button", { name: "Save current" }).click();
      await page.getByPlaceholder("Template name").fill("Road look");
      await page.getByPlaceholder("Template name").press("Enter");
      await page.getByTestId("my-templates").getByTestId("template-thumbnail").waitFor();
      await until("the user template's label", async () => (await label.textContent()) === "Custom template");
      const mine = page.getByTestId("my-templates").getByTestId("template-card");
      await mine.hover();
      await mine.getByRole("button", { name: "Delete template Road look" }).click();
      await page.getByText("Tweak a theme in the inspector, then save it to reuse.").waitFor();
      assert.equal(await label.textContent(), "Custom template", "the project keeps the deleted template's id");

      const field = page.getByRole("textbox", { name: "Project name" });
      assert.equal(await field.inputValue(), "Gallery road");
      await field.fill("Gallery road 2");
      await until("the page's name", async () => (await page.getByTestId("editor-project-name").textContent()) === "Gallery road 2");
      await page.locator(SAVE_DIRTY).waitFor();
      await page.screenshot({ path: join(artifacts, "template-gallery-editor.png") });
    },
  ],
];
