// The editor page with the fake native side: a project opens, Space plays
// and the transport's time runs, Left seeks back, Original → Stems keeps the
// time, a project without its song goes home with the message, and the
// divider's drag stops at its limits.
import assert from "node:assert/strict";
import { join } from "node:path";

async function until(what, test, tries = 200) {
  for (let i = 0; i < tries; i++) {
    const value = await test();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`gave up waiting for ${what}`);
}

async function store(page, origin, over, seconds, options = {}) {
  if (!page.url().startsWith(origin)) {
    await page.goto(`${origin}/#/`);
    await page.getByTestId("home").waitFor();
  }
  return page.evaluate(([over, seconds, options]) => window.__vnkLab("editor").then((L) => L.storeProject(over, seconds, options)), [over, seconds, options]);
}

async function open(page, origin, id) {
  await page.goto(`${origin}/#/project/${id}`);
  await page.locator('[data-testid="editor"][data-ready]').waitFor();
}

const transportTime = async (page) => {
  const [m, s] = (await page.getByTestId("transport-time").textContent()).split(":");
  return Number(m) * 60 + Number(s);
};
const clockState = (page) =>
  page.evaluate(async () => {
    const L = await window.__vnkLab("editor");
    const clock = L.playbackClock();
    return { time: clock.time(), paused: clock.paused, mixer: clock.element() === L.stemMixer };
  });

export const checks = [
  [
    "editor: a project opens, Space plays and the time runs, Left seeks 1 s back",
    async ({ page, origin, artifacts }) => {
      const lines = [{ id: "l1", words: [{ text: "ភ្លៀង", start: 2, end: 2.6 }, { text: "ធ្លាក់", start: 2.6, end: 3.2 }] }];
      const id = await store(page, origin, { name: "Evening Rain", lines }, 12);
      await open(page, origin, id);
      assert.equal(await page.getByTestId("editor-project-name").textContent(), "Evening Rain");
      for (const part of ["sidebar", "preview-stage", "inspector", "transport", "editor-media"]) await page.getByTestId(part).first().waitFor({ state: "attached" });
      // The song opens just after its first lyric.
      await until("the opening jump", async () => Math.abs((await clockState(page)).time - 2.3) < 0.01);
      await until("the transport's time", async () => Math.abs((await transportTime(page)) - 2.3) < 0.011);
      await page.getByTestId("preview-label").click(); // a neutral spot: a click on the canvas plays
      await page.keyboard.press("Space");
      await until("playing", async () => !(await clockState(page)).paused);
      await until("the time to advance", async () => (await transportTime(page)) > 2.8);
      await page.screenshot({ path: join(artifacts, "editor.png") });
      await page.keyboard.press("Space");
      await until("paused", async () => (await clockState(page)).paused);
      const before = (await clockState(page)).time;
      await page.keyboard.press("ArrowLeft");
      const after = (await clockState(page)).time;
      assert.ok(Math.abs(before - 1 - after) < 1e-6, `${before} → ${after}`);
      await until("the transport to follow", async () => Math.abs((await transportTime(page)) - after) < 0.011);
    },
  ],
  [
    "editor: switching Original → Stems while playing keeps the time",
    async ({ page, origin }) => {
      const id = await store(page, origin, { name: "With stems", audioTrack: "original" }, 20, { stems: true });
      await open(page, origin, id);
      await page.evaluate(async () => {
        const L = await window.__vnkLab("editor");
        for (let i = 0; i < 200 && !L.getDefaultStore().get(L.editor.stemsReady); i++) await new Promise((r) => setTimeout(r, 50));
      });
      await page.getByTestId("preview-label").click(); // a neutral spot: a click on the canvas plays
      await page.keyboard.press("Space");
      await until("the song to play past 2.5 s", async () => (await clockState(page)).time > 2.5);
      const switched = await page.evaluate(async () => {
        const L = await window.__vnkLab("editor");
        const clock = L.playbackClock();
        const before = clock.time();
        L.editor.edit((p) => ({ ...p, audioTrack: "instrumental" }));
        await new Promise((r) => setTimeout(r, 30));
        return { before, after: clock.time(), mixer: clock.element() === L.stemMixer, paused: clock.paused };
      });
      assert.equal(switched.mixer, true);
      assert.equal(switched.paused, false);
      assert.ok(switched.after >= switched.before && switched.after - switched.before < 0.5, JSON.stringify(switched));
      const t = switched.after;
      await until("the stems to play on", async () => (await clockState(page)).time > t + 0.3);
      assert.equal(await page.getByTestId("editor-media").evaluate((el) => el.muted && el.paused), true);
      await page.keyboard.press("Space");
    },
  ],
  [
    "editor: a project without its song goes home with the message",
    async ({ page, origin }) => {
      const id = await store(page, origin, { name: "No song" }, 0);
      await page.goto(`${origin}/#/project/${id}`);
      await page.getByText("The media for this project is missing").waitFor();
      await until("the home screen", async () => new URL(page.url()).hash === "#/");
      await page.getByTestId("home").waitFor();
    },
  ],
  [
    "editor: the divider drags the timeline's height between 160 px and 60% of the window",
    async ({ page, origin }) => {
      const id = await store(page, origin, { name: "Divider" }, 5);
      await open(page, origin, id);
      const bottom = page.getByTestId("editor-bottom");
      assert.equal((await bottom.boundingBox()).height, 232);
      const bar = await page.getByTestId("editor-divider").boundingBox();
      const x = bar.x + 400;
      const y = bar.y + bar.height / 2;
      const viewport = page.viewportSize();
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x, y - 100, { steps: 3 });
      assert.equal((await bottom.boundingBox()).height, 332);
      assert.equal(await page.getByTestId("editor-divider").getAttribute("data-dragging"), "true");
      await page.mouse.move(x, 5, { steps: 3 });
      assert.equal((await bottom.boundingBox()).height, Math.round(0.6 * viewport.height));
      await page.mouse.move(x, viewport.height - 2, { steps: 3 });
      assert.equal((await bottom.boundingBox()).height, 160);
      await page.mouse.up();
      assert.equal(await page.getByTestId("editor-divider").getAttribute("data-dragging"), null);
    },
  ],
];
