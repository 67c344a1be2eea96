// The project document in Chromium with the fake native side. Chromium has
// no AAC encoder, so a save that must turn WAV stems into M4A fails with the
// encoder's message and writes and stores nothing; with M4A stems the
// project goes through write_project and back through read_project.
import assert from "node:assert/strict";

/** Sets up a project in the page's storage and saves it; the outcome and storage after. */
async function saveInPage(page, stemType) {
  return page.evaluate(async (stemType) => {
    const D = await window.__vnkLab("document");
    await D.clearStorage();
    const projects = D.projectStore();
    const wav = (hz) => D.encodeWav(D.planarBuffer([Float32Array.from({ length: 4410 }, (_, i) => 0.3 * Math.sin((2 * Math.PI * hz * i) / 44100))], 44100));
    const stem = async (hz) => (stemType === "audio/wav" ? wav(hz) : new Blob([`m4a ${hz}`], { type: stemType }));
    await projects.putMedia("song", wav(440));
    await projects.putMedia("inst", await stem(220));
    await projects.putMedia("voc", await stem(880));
    const now = Date.now();
    const project = D.readProjectRecord({
      id: "doc", name: "Song", mode: "audio", mediaId: "song", mediaName: "song.wav", createdAt: now, updatedAt: now,
      stems: { instrumental: "inst", vocals: "voc" }, lines: [{ id: "l1", words: [{ text: "ស្រឡាញ់", start: 1, end: 2 }] }],
      file: { path: "/home/user/Song.vnk", savedAt: 0 },
    });
    await projects.putProject(project);
    const store = D.createStore();
    store.set(D.currentProject, project);
    const env = { ...D.documentEnv(), store };
    let error = null;
    try {
      await D.saveProject(false, env);
    } catch (err) {
      error = err.message;
    }
    const types = [(await projects.getMedia("inst")).type, (await projects.getMedia("voc")).type];
    return { error, noAac: D.NO_AAC_ENCODER, types, file: store.get(D.currentProject).file };
  }, stemType);
}

export const checks = [
  [
    "document: WAV stems without an AAC encoder fail with its message, nothing written or stored",
    async ({ page, origin, native }) => {
      await page.goto(`${origin}/`);
      native.state.files.delete("/home/user/Song.vnk");
      const out = await saveInPage(page, "audio/wav");
      assert.equal(out.error, out.noAac);
      assert.deepEqual(out.types, ["audio/wav", "audio/wav"]);
      assert.deepEqual(out.file, { path: "/home/user/Song.vnk", savedAt: 0 });
      assert.equal(native.state.files.has("/home/user/Song.vnk"), false);
    },
  ],
  [
    "document: M4A stems save through write_project and open back through read_project",
    async ({ page, native }) => {
      const saved = await saveInPage(page, "audio/mp4");
      assert.equal(saved.error, null);
      assert.ok(saved.file.savedAt > 0);
      assert.equal(native.state.files.get("/home/user/Song.vnk")?.[0], 0x87);
      native.state.files.set("/home/user/noise.vnk", Uint8Array.from({ length: 300 }, (_, i) => (i * 131 + 17) & 255));
      const out = await page.evaluate(async () => {
        const D = await window.__vnkLab("document");
        await D.clearStorage();
        const env = { ...D.documentEnv(), store: D.createStore() };
        const projects = D.projectStore();
        const id = await D.openProjectFile("/home/user/Song.vnk", env);
        const p = await projects.getProject(id);
        const media = async (mid) => {
          const b = await projects.getMedia(mid);
          return `${b.type} ${b.size}`;
        };
        let noise = null;
        try {
          await D.openProjectFile("/home/user/noise.vnk", env);
        } catch (err) {
          noise = err.message;
        }
        return {
          id, dirty: D.isDirty(p), words: p.lines[0].words.map((w) => w.text), file: p.file.path,
          media: [await media(p.mediaId), await media(p.stems.instrumental), await media(p.stems.vocals)],
          noise, count: (await projects.listProjects()).length, message: D.NOT_A_PROJECT,
        };
      });
      assert.equal(out.noise, out.message);
      delete out.noise;
      delete out.message;
      assert.deepEqual(out, {
        id: "doc", dirty: false, words: ["ស្រឡាញ់"], file: "/home/user/Song.vnk",
        media: ["audio/wav 8864", "audio/mp4 7", "audio/mp4 7"], count: 1,
      });
    },
  ],
];
