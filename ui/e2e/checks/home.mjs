// The window shell and the home screen: creating a project from a dropped
// song, the document shortcuts, documents opened by the system, deleting.
import assert from "node:assert/strict";
import { join } from "node:path";

const UUID = /^#\/project\/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

async function until(what, test, tries = 100) {
  for (let i = 0; i < tries; i++) {
    const value = await test();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`gave up waiting for ${what}`);
}

/** A fresh home screen over an empty store. */
async function freshHome(page, origin) {
  await page.goto(`${origin}/#/`);
  await page.getByTestId("home").waitFor();
  await page.evaluate(async () => {
    const { projectStore } = await window.__vnkLab("app");
    for (const p of await projectStore().listProjects()) await projectStore().deleteProject(p);
  });
  await page.reload();
  await page.getByTestId("home").waitFor();
}

/** Replaces the document flows with recording stand-ins: opening a path yields `ids[path]`. */
async function recordFlows(page, ids) {
  await page.evaluate(async (ids) => {
    const { provideProjectFiles } = await window.__vnkLab("app");
    window.__flows = [];
    provideProjectFiles({
      async openProjectFile(path) {
        window.__flows.push(["open", path ?? null]);
        return path ? ids[path] ?? null : null;
      },
      async saveProject(opts) {
        window.__flows.push(["save", opts.saveAs]);
        return true;
      },
    });
  }, ids);
}

/** Stores the projects; with `songs`, each with a song (the editor opens a project only with its song). */
async function seed(page, projects, songs = false) {
  await page.evaluate(async ([projects, songs]) => {
    const { projectStore, sampleProject, encodeWav, planarBuffer } = await window.__vnkLab("app");
    const song = encodeWav(planarBuffer([new Float32Array(8000)], 8000));
    for (const p of projects) {
      await projectStore().putProject(sampleProject(p));
      if (songs) await projectStore().putMedia(p.mediaId, song);
    }
  }, [projects, songs]);
}

export const checks = [
  [
    "home: a dropped WAV becomes a project, the window title follows",
    async ({ page, origin, native, artifacts }) => {
      await freshHome(page, origin);
      await page.screenshot({ path: join(artifacts, "home-empty.png") });
      await page.evaluate(async () => {
        const { encodeWav, planarBuffer } = await window.__vnkLab("app");
        const tone = new Float32Array(16000 * 3).map((_, i) => 0.2 * Math.sin(i / 8));
        const dt = new DataTransfer();
        dt.items.add(new File([encodeWav(planarBuffer([tone], 16000))], "Evening Rain.wav", { type: "audio/wav" }));
        document.querySelector("main").dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
      });
      await page.getByText("Evening Rain.wav").waitFor();
      assert.match(await page.getByTestId("composer-file").textContent(), /Audio · 0:03 · 96 KB/);
      await page.getByLabel("Lyrics").fill("ភ្លៀងធ្លាក់\nពេលល្ងាច");
      await page.getByText("2 lines").waitFor();
      await page.screenshot({ path: join(artifacts, "home-composer.png") });
      await page.getByRole("button", { name: "Create project" }).click();
      await until("the project route", async () => UUID.test(new URL(page.url()).hash));
      const id = new URL(page.url()).hash.slice("#/project/".length);
      assert.equal(await page.getByTestId("editor-project-name").textContent(), "Evening Rain");
      await until("the dirty title", () => native.state.title === "• Evening Rain \u2014 Vornaki");
      // Lyrics with lines mark the project for the automatic alignment, which
      // the editor takes (and clears) once the song's analysis is in; with the
      // song analysed while the project was created that can be at once.
      await until("the automatic alignment", async () =>
        native.state.calls.some((c) => c.name === "align") &&
        (await page.evaluate(() => sessionStorage.getItem("vn-auto-align"))) === null);
      const stored = await page.evaluate(async (id) => {
        const { projectStore } = await window.__vnkLab("app");
        const p = await projectStore().getProject(id);
        return { ...p, blob: (await projectStore().getMedia(p.mediaId))?.size };
      }, id);
      assert.equal(stored.templateId, "builtin:blue-story");
      assert.equal(stored.mode, "audio");
      assert.equal(stored.blob, 44 + 16000 * 3 * 2);
      await page.screenshot({ path: join(artifacts, "home-created-editor.png") });
      await page.goBack();
      await page.getByTestId("home").waitFor();
      await until("the home title", () => native.state.title === "Vornaki");
      // The list is read after the editor's write on leaving.
      await until("the project's card", async () => (await page.getByTestId("project-card").count()) === 1);
    },
  ],
  [
    "home: Ctrl+S does nothing and passes through; on a project it saves, with Shift as a new file",
    async ({ page, origin }) => {
      await freshHome(page, origin);
      await seed(page, [{ id: "p-save", name: "Saved Song", mediaId: "m-save" }], true);
      await recordFlows(page, {});
      const press = async (key) => {
        await page.evaluate(() => {
          window.__keys = [];
          window.__onKey ??= (e) => {
            if (!["Control", "Shift"].includes(e.key)) window.__keys.push(e.defaultPrevented);
          };
          window.addEventListener("keydown", window.__onKey);
        });
        await page.getByLabel("Lyrics").or(page.getByTestId("editor")).first().focus().catch(() => undefined);
        await page.keyboard.press(key);
        return page.evaluate(() => {
          window.removeEventListener("keydown", window.__onKey);
          if (window.__keys.length !== 1) return { keys: window.__keys };
          return { prevented: window.__keys[0], flows: window.__flows.splice(0) };
        });
      };
      assert.deepEqual(await press("Control+s"), { prevented: false, flows: [] });
      assert.deepEqual(await press("Control+Shift+S"), { prevented: false, flows: [] });
      await page.evaluate(() => (location.hash = "#/project/p-save"));
      await page.getByTestId("editor-project-name").waitFor();
      assert.deepEqual(await press("Control+s"), { prevented: true, flows: [["save", false]] });
      await page.getByText("Saved", { exact: true }).waitFor();
      assert.deepEqual(await press("Control+Shift+S"), { prevented: true, flows: [["save", true]] });
      assert.deepEqual(await press("Control+o"), { prevented: true, flows: [["open", null]] });
    },
  ],
  [
    "shell: of two documents opened at once the last opens; reopening the open one reloads",
    async ({ page, origin, native }) => {
      await freshHome(page, origin);
      await seed(page, [
        { id: "p-first", name: "First", mediaId: "m1" },
        { id: "p-second", name: "Second", mediaId: "m2" },
      ], true);
      await recordFlows(page, { "/docs/first.vnk": "p-first", "/docs/second.vnk": "p-second" });
      await until("the page to listen for opened documents", () =>
        [...native.state.listeners.values()].includes("vnk-opened"),
      );
      const deliver = async (paths) => {
        native.state.opened = paths;
        await page.evaluate(() => window.dispatchEvent(new CustomEvent("vnk:event", { detail: { event: "vnk-opened", payload: null } })));
      };
      await deliver(["/docs/first.vnk", "/docs/second.vnk"]);
      await until("the second project", async () => new URL(page.url()).hash === "#/project/p-second");
      assert.deepEqual(await page.evaluate(() => window.__flows), [["open", "/docs/second.vnk"]]);
      await until("its title", () => native.state.title === "• Second \u2014 Vornaki");
      // The same document again: the page starts over (the marker is gone).
      await page.evaluate(() => (window.__marker = 1));
      await until("listening again", () => [...native.state.listeners.values()].includes("vnk-opened"));
      await deliver(["/docs/second.vnk"]);
      await until("the reload", () => page.evaluate(() => window.__marker === undefined).catch(() => false));
      await page.getByTestId("editor-project-name").waitFor();
      assert.equal(new URL(page.url()).hash, "#/project/p-second");
    },
  ],
  [
    "home: deleting a project takes it from the grid and the sidebar at once",
    async ({ page, origin, artifacts }) => {
      await freshHome(page, origin);
      const now = Date.now();
      await seed(
        page,
        ["Moonlight", "River Song", "Old Temple"].map((name, i) => ({
          id: `d${i}`, name, mediaId: `dm${i}`, updatedAt: now - i * 3_600_000, duration: 184 + i,
        })),
      );
      await page.reload();
      await page.getByTestId("project-grid").waitFor();
      const names = () => page.getByTestId("project-name").allTextContents();
      const recent = () => page.getByTestId("recent").locator("a").allTextContents();
      assert.deepEqual(await names(), ["Moonlight", "River Song", "Old Temple"]);
      assert.deepEqual(await recent(), ["Moonlight", "River Song", "Old Temple"]);
      await page.screenshot({ path: join(artifacts, "home-projects.png") });
      const card = page.getByTestId("project-card").filter({ hasText: "River Song" });
      await card.hover();
      await card.getByRole("button", { name: "Project options" }).click();
      await page.getByRole("menuitem", { name: "Delete" }).click();
      await page.getByRole("alertdialog").getByText("Delete “River Song”?").waitFor();
      await page.screenshot({ path: join(artifacts, "home-delete.png") });
      await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
      await page.getByRole("alertdialog").waitFor({ state: "detached" });
      assert.deepEqual(await names(), ["Moonlight", "Old Temple"]);
      assert.deepEqual(await recent(), ["Moonlight", "Old Temple"]);
      assert.equal(await page.getByTestId("project-count").textContent(), "2");
      const left = await page.evaluate(async () => {
        const { projectStore } = await window.__vnkLab("app");
        return { projects: (await projectStore().listProjects()).map((p) => p.id), media: await projectStore().getMedia("dm1") };
      });
      assert.deepEqual(left, { projects: ["d0", "d2"], media: null });
    },
  ],
];
