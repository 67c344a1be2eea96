// The preview stage in the real window, mounted on its own over the Khmer
// sample song with the page's real fonts: the canvas's pixel size, Khmer
// lyrics drawn mid-line (PNGs of the landscape and portrait stages), a click
// that plays and pauses, the aspect switch as one undo step, the timing
// overlay, and the JPEG thumbnail stored on the project; then the same stage
// inside the editor page (left shown for the screenshot). VNK_PREVIEW_BENCH=1
// also times each frame's work for every built-in template.
const must = (what, promise) => promise.catch((err) => {
  check(`${what} does not fail`, false, String((err && err.message) || err));
  throw err;
});
const L = await must('loading the preview modules', lab('preview'));
const E = L.editor;
const bench = new TextDecoder().decode(await fixture('bench.txt')).trim() === '1';
const timings = [];
const project = L.sampleProject();
const m = L.mount(null, project, { timings });
const { store, clock, frames } = m;
for (let i = 0; i < 100 && !m.host.querySelector('[data-testid="preview-area"]'); i++) await frames(1);
const canvas = m.canvas();
const current = () => store.get(E.currentProject);
// The canvas's size when the stage stored its first thumbnail (the stage may
// settle by a pixel afterwards): the store tells at once, within the draw.
let thumbFrom = null;
const unwatchThumb = store.sub(E.currentProject, () => {
  const c = m.canvas();
  if (thumbFrom === null && current().thumb) thumbFrom = { width: c.width, height: c.height };
});
const area = () => m.host.querySelector('[data-testid="preview-area"]');
// Sizes the host so the stage's area is w × h CSS pixels.
async function fitArea(w, h) {
  const dw = m.host.clientWidth - area().clientWidth;
  const dh = m.host.clientHeight - area().clientHeight;
  Object.assign(m.host.style, { width: `${w + dw}px`, height: `${h + dh}px` });
  await frames(3);
}
async function at(t) {
  clock.seek(t);
  await frames(2);
}
const pixels = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const share = (a, b) => {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 24) n++;
  return n / (a.length / 4);
};

// The editor's stage at 1440 × 900: about 868 × 488 CSS pixels (488 × 16/9 is
// under 868, so the area is a little taller than the stage).
await fitArea(868, 500);
await document.fonts.ready;
await sleep(400); // the lyric faces arrive, the text is laid out again
const dpr = window.devicePixelRatio || 1;
const expected = L.preview.canvasPixels({ width: 868, height: 488 }, dpr);
const box = canvas.getBoundingClientRect();
check('the landscape stage is 868 × 488 CSS pixels', box.width === 868 && box.height === 488, [box.width, box.height]);
check('the canvas holds the stage at the display\'s pixel ratio (at most 1.5)', canvas.width === expected.width && canvas.height === expected.height && expected.scale <= 1.5, { dpr, width: canvas.width, height: canvas.height });
const style = current().style;
check('the lyric font is loaded for Khmer', document.fonts.check(L.lyricFont(style, 40), 'ក'), L.lyricFont(style, 40));
{
  const ctx = document.createElement('canvas').getContext('2d');
  ctx.font = L.lyricFont(style, 40);
  const stacked = ctx.measureText('ក្ក').width;
  const single = ctx.measureText('ក').width;
  check('Khmer is shaped: a subscript consonant stacks under its base', stacked < single * 1.6, { stacked, single });
}

// Mid-line: the third word of the first line is being sung.
const first = current().lines[0];
const mid = (first.words[2].start + first.words[2].end) / 2;
await at(mid);
check('the first line is active mid-line', store.get(E.activeLineId) === first.id, store.get(E.activeLineId));
const sung = pixels();
await must('saving the landscape picture', artifact('preview-landscape.png', canvas));
const lines = current().lines;
E.replaceProject((p) => ({ ...p, lines: [] }), store);
// The page renders, hands the renderer the new scene, and the clock draws it.
for (let i = 0; i < 100 && store.get(E.activeLineId) !== null; i++) await frames(1);
await frames(1);
const bare = pixels();
check('the lyrics are drawn at a word\'s time', share(sung, bare) > 0.01, share(sung, bare));
E.replaceProject((p) => ({ ...p, lines }), store);
await frames(2);

// The thumbnail: about 3 s after the stage opened (the analysis was there from the start).
for (let i = 0; i < 80 && current().thumb === null; i++) await sleep(100);
const thumb = current().thumb;
unwatchThumb();
check('a JPEG thumbnail is stored on the project', typeof thumb === 'string' && thumb.startsWith('data:image/jpeg;base64,'), thumb && thumb.slice(0, 30));
if (thumb) {
  const img = new Image();
  img.src = thumb;
  await img.decode();
  const want = thumbFrom && [480, Math.round((480 * thumbFrom.height) / thumbFrom.width)];
  check('the thumbnail is 480 pixels wide in the proportions of the canvas it was drawn from', want && img.naturalWidth === want[0] && img.naturalHeight === want[1],
    { thumbnail: [img.naturalWidth, img.naturalHeight], canvasThen: thumbFrom, canvasNow: [canvas.width, canvas.height] });
  await download('artifact-preview-thumb.jpg', Uint8Array.from(atob(thumb.split(',')[1]), (c) => c.charCodeAt(0)));
}
check('the thumbnail made no undo step and left the project unedited', current().updatedAt === project.updatedAt && store.get(E.history).past.length === 0, current().updatedAt);

// A click plays, another pauses.
canvas.click();
const playing = !clock.paused;
// The song's media pipeline may take seconds to start on a loaded machine.
const moved = await waitFor('the time to run', () => clock.time() > mid + 0.1, 20000).then(() => true, () => false);
canvas.click();
check('a click on the canvas plays and the time runs; another pauses', playing && moved && clock.paused, { playing, moved, time: clock.time() });

// Portrait: one undo step, a 9:16 canvas; the picture mid-line in a taller area.
const steps = store.get(E.history).past.length;
m.host.querySelector('button[aria-label="Portrait 9:16"]').click();
await fitArea(868, 860);
await at(mid);
check('the aspect switch is one undo step', store.get(E.history).past.length === steps + 1 && current().aspect === 'portrait', store.get(E.history).past.length);
const portrait = L.preview.canvasPixels(L.preview.stageSize(868, 860, 9 / 16), dpr);
check('the portrait canvas is 9:16', canvas.width === portrait.width && canvas.height === portrait.height, [canvas.width, canvas.height]);
check('the label line reads the portrait resolution and the template', m.host.querySelector('[data-testid="preview-label"]').textContent === '1080×1920·Blue Story', m.host.querySelector('[data-testid="preview-label"]').textContent);
await must('saving the portrait picture', artifact('preview-portrait.png', canvas));
E.undo(store);
await fitArea(868, 500);

// The timing overlay while separating.
store.set(E.alignProgress, { stage: 'separate', started: Date.now() - 3000, separating: true });
store.set(E.separationProgress, { stage: 'separate', progress: 0.37 });
await frames(2);
const stepTexts = [...m.host.querySelectorAll('[data-testid="timing-step"]')].map((e) => `${e.textContent.trim()}:${e.dataset.state}`);
check('the overlay shows three steps with the percentage', JSON.stringify(stepTexts) === JSON.stringify(['Separate vocals37%:active', 'Read vocals:next', 'Align lyrics:next']), stepTexts);
store.set(E.alignProgress, null);
store.set(E.separationProgress, null);

// Frame timings while playing (opt-in).
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};
const round = (x) => Math.round(x * 100) / 100;
async function timePlaying(count) {
  clock.seek(5.5);
  clock.play();
  await frames(5);
  timings.length = 0;
  const starts = [];
  while (timings.length < count) {
    starts.push(performance.now());
    await frames(1);
  }
  clock.pause();
  await frames(2);
  const gaps = starts.slice(1).map((t, i) => t - starts[i]);
  return { p50: round(quantile(timings, 0.5)), p95: round(quantile(timings, 0.95)), max: round(Math.max(...timings)), frameGapP95: round(quantile(gaps, 0.95)) };
}
async function useTemplate(t) {
  E.replaceProject((p) => ({ ...p, templateId: t.id, style: structuredClone(t.style) }), store);
  await document.fonts.ready;
  await sleep(300);
}
if (bench) {
  // The window allows a script three minutes: the sweep stops after 60 s,
  // the longer runs after 95 s.
  const began = performance.now();
  figure('stage CSS px / canvas px', `868x488 / ${canvas.width}x${canvas.height}`);
  const all = [];
  for (const t of L.BUILTIN_TEMPLATES) {
    if (performance.now() - began > 60_000) break;
    await useTemplate(t);
    const t0 = performance.now();
    const r = await timePlaying(40);
    all.push([t.id, { ...r, fps: round(40_000 / (performance.now() - t0)) }]);
  }
  figure('templates timed', all.length);
  all.sort((a, b) => b[1].p95 - a[1].p95);
  for (const [id, r] of all) figure(`40 frames ${id}`, r);
  const named = (id) => L.BUILTIN_TEMPLATES.find((x) => x.id === id);
  const heaviest = named(all[0][0]);
  for (const t of new Set([named('builtin:blue-story'), heaviest])) {
    if (performance.now() - began > 95_000) break;
    await useTemplate(t);
    figure(`frame work ms, 240 frames, ${t.id}`, await timePlaying(240));
  }
}
m.unmount();

// Inside the editor page: the stage draws the project at the playhead, follows
// the line there and keeps the project's thumbnail (the page analyses the song).
const LE = await must('loading the editor modules', lab('editor'));
const pageStore = L.getDefaultStore();
const id = await must('storing a project', LE.storeProject({ name: 'Preview in the editor', lines, templateId: project.templateId, style: project.style, title: project.title, artist: project.artist }, 20));
location.hash = '#/project/' + id;
let ready = null;
for (let i = 0; i < 300 && !ready; i++) {
  await sleep(50);
  ready = document.querySelector('[data-testid="editor"][data-ready]');
}
check('the editor page opens the project', !!ready);
if (ready) {
  const pageCanvas = document.querySelector('[data-testid="editor"] [data-testid="preview-canvas"]');
  const r = pageCanvas.getBoundingClientRect();
  const want = L.preview.canvasPixels({ width: r.width, height: r.height }, dpr);
  check('the page\'s canvas holds its 16:9 stage at the display\'s pixel ratio', pageCanvas.width === want.width && pageCanvas.height === want.height && r.height === Math.floor((r.width * 9) / 16), { css: [r.width, r.height], pixels: [pageCanvas.width, pageCanvas.height] });
  figure('the stage in the 1440 × 900 editor (CSS px)', `${r.width}x${r.height}`);
  LE.playbackClock().seek(mid);
  for (let i = 0; i < 100 && pageStore.get(E.activeLineId) !== first.id; i++) await frames(1);
  check('the page\'s line at the playhead is the first line', pageStore.get(E.activeLineId) === first.id, pageStore.get(E.activeLineId));
  await must('saving the editor\'s picture', artifact('preview-editor.png', pageCanvas));
  for (let i = 0; i < 160 && !pageStore.get(E.currentProject)?.thumb; i++) await sleep(50);
  check('the page keeps a thumbnail on the project once the song is analysed', (pageStore.get(E.currentProject)?.thumb ?? '').startsWith('data:image/jpeg;base64,'));
}
