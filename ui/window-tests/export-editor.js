// The video export started from the editor page's own Export tab, against
// the same export run by the page's modules alone (no editor on screen): a
// song with Khmer lines in the "Monsoon" template at 1080p30. Both must
// give the file with every frame; the figures say how fast each ran, where
// the frame loop's time went, what the page did meanwhile and (with
// export-cpu.sh) the CPU time of each thread of the app per frame.
// With VNK_EXPORT_EDITOR_BENCH=SECONDS the song lasts that long and the
// paths alternate for VNK_EXPORT_EDITOR_ROUNDS rounds (3 unless told; medians
// reported). VNK_EXPORT_EDITOR_VARIANTS picks the paths (default "editor
// alone"): also "alone-in-editor" (the modules alone with the editor page
// open), "editor-stems" (the project once separated: its sound is the
// stems' mix, as after the editor's own separation), "editor-norAF" (no animation frame runs during the export),
// "editor-hidden" and "editor-offscreen" (the editor's views hidden, or all
// of it).
// vnk-test-timeout: 400
const X = await lab('export');
const R = await lab('road');
const E = R.editor;
const store = R.pageStore();
const bench = JSON.parse(new TextDecoder().decode(await fixture('bench.json')));
const song = new Blob([await fixture('song.m4a')], { type: 'audio/mp4' });
const TEMPLATE = 'builtin:monsoon';
const settings = { aspect: 'landscape', resolution: 1080, fps: 30, quality: 'high', container: 'mp4', codec: 'avc' };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const round1 = (x) => Math.round(x * 10) / 10;

// What the page does besides the export: the time spent in its animation
// frames and timers while an export runs.
const busy = { frames: 0, frameMs: 0, timers: 0, timerMs: 0 };
const timed = (fn, count, ms) => function (...args) {
  const at = performance.now();
  try {
    return fn.apply(this, args);
  } finally {
    busy[count]++;
    busy[ms] += performance.now() - at;
  }
};
const raf = window.requestAnimationFrame.bind(window);
let held = null;
window.requestAnimationFrame = (cb) => {
  if (held) {
    held.push(cb);
    return 0;
  }
  return raf(timed(cb, 'frames', 'frameMs'));
};
for (const name of ['setTimeout', 'setInterval']) {
  const real = window[name].bind(window);
  window[name] = (cb, ...rest) => real(typeof cb === 'function' ? timed(cb, 'timers', 'timerMs') : cb, ...rest);
}
const resetBusy = () => Object.keys(busy).forEach((k) => (busy[k] = 0));

// CPU time of the app's threads (export-cpu.sh), in ms: "web main" and so on.
async function cpu() {
  await sleep(600);
  const text = new TextDecoder().decode(await fixture('cpu.txt').catch(() => new Uint8Array()));
  return Object.fromEntries(text.trim().split('\n').filter(Boolean).map((l) => {
    const [proc, thread, ticks] = l.split(' ');
    return [`${proc} ${thread}`, Number(ticks) * 10];
  }));
}
const cpuSince = (before, after) => Object.fromEntries(Object.entries(after).map(([k, v]) => [k, v - (before[k] ?? 0)])
  .filter(([, v]) => v > 0).sort((a, b) => b[1] - a[1]));

// The project: the song, a Khmer line every 2.5 s, the template's style.
const projects = R.projectStore();
const id = projects.newId();
const mediaId = projects.newId();
await projects.putMedia(mediaId, song);
const lines = X.sampleLines(bench.seconds);
const projectFields = {
  name: 'Bench', mediaId, mediaName: 'song.m4a', createdAt: Date.now(), updatedAt: Date.now(), duration: bench.seconds, lines,
  lyrics: lines.map((l) => l.words.map((w) => w.text).join(' ')).join('\n'), templateId: TEMPLATE, style: X.templateStyle(TEMPLATE),
};
await projects.putProject(X.sampleProject({ id, ...projectFields }));
// The same project once separated: its sound is the stems' mix (as after the editor's own separation).
const stemsId = projects.newId();
const stems = { instrumental: projects.newId(), vocals: projects.newId() };
await projects.putMedia(stems.instrumental, song);
await projects.putMedia(stems.vocals, song);
await projects.putProject(X.sampleProject({ id: stemsId, ...projectFields, stems, audioTrack: 'instrumental' }));

async function openEditor(project = id) {
  location.hash = '#/project/' + project;
  await waitFor('the editor', () => byTestId('editor')?.hasAttribute('data-ready') && store.get(E.currentProject)?.id === project, 120000);
  await waitFor('the analysis', () => store.get(E.analysis), 60000);
  if (project === stemsId) await waitFor('the stems', () => store.get(E.stemsReady), 60000);
  const inspector = byTestId('inspector');
  press(await waitFor('the Export tab', () => byRole('tab', 'Export', inspector)[0]));
  return waitFor('"Export video" enabled', () => {
    const b = byTestId('export-video', inspector);
    return b && !b.disabled && b;
  }, 30000);
}

const perFrame = (t) => ({
  fps: round1(t.frames / (t.loop / 1000)), draw: +(t.draw / t.frames).toFixed(2), copy: +(t.copy / t.frames).toFixed(2),
  encode: +(t.encode / t.frames).toFixed(2), pause: +(t.pause / t.frames).toFixed(2),
});

const hide = (ids) => ids.map((t) => byTestId(t)).filter(Boolean).map((el) => {
  el.style.visibility = 'hidden';
  return () => (el.style.visibility = '');
});
const VARIANTS = {
  editor: () => [],
  // no animation frames at all while it runs
  'editor-norAF': () => {
    held = [];
    return [() => {
      const cbs = held;
      held = null;
      cbs.forEach((cb) => window.requestAnimationFrame(cb));
    }];
  },
  // the editor's views hidden (the page still holds them)
  'editor-hidden': () => hide(['preview-stage', 'timeline', 'sidebar', 'transport']),
  // nothing of the editor on screen at all
  // the separated project: the sound is the stems' mix, encoded again
  'editor-stems': () => [],
  'editor-offscreen': () => {
    const main = byTestId('editor');
    main.style.display = 'none';
    return [() => (main.style.display = '')];
  },
};
async function inEditor(variant) {
  const button = await openEditor(variant === 'editor-stems' ? stemsId : id);
  await sleep(500);
  const cpuBefore = await cpu();
  resetBusy();
  const undo = VARIANTS[variant]();
  press(button);
  const done = await waitFor('the finished export', () => byTestId('export-done'), 600000);
  undo.forEach((f) => f());
  const shown = { name: byTestId('export-file-name', done).textContent, detail: byTestId('export-done-detail', done).textContent };
  const t = X.latestExportTimings();
  const page = { ...busy };
  const used = cpuSince(cpuBefore, await cpu());
  press(byRole('button', 'New export')[0]);
  return { shown, t, page, used };
}

async function alone(analysis, inEditorPage = false) {
  if (inEditorPage) await openEditor();
  else {
    location.hash = '#/';
    await waitFor('the home screen', () => byTestId('composer'), 60000);
  }
  await sleep(500);
  const cpuBefore = await cpu();
  resetBusy();
  const r = await X.exportSong({ song, analysis, name: 'Alone', settings, templateId: TEMPLATE });
  const page = { ...busy };
  return { shown: { name: r.fileName }, t: r.timings, page, used: cpuSince(cpuBefore, await cpu()) };
}

const runs = Object.fromEntries(bench.variants.map((v) => [v, []]));
const frames = Math.round(bench.seconds * 30);
// The figures of the runs so far (after each run, so a later one that fails keeps them).
function report() {
  for (const [path, list] of Object.entries(runs).filter(([, l]) => l.length > 0)) {
    const each = list.map((r) => perFrame(r.t));
    for (const key of Object.keys(each[0])) {
      figure(`${path}: ${key === 'fps' ? 'frames per second (frame loop)' : `ms per frame: ${key}`}`, median(each.map((e) => e[key])));
    }
    figure(`${path}: frames per second, each round`, each.map((e) => e.fps));
    figure(`${path}: whole export (s), each round`, list.map((r) => round1(r.t.total / 1000)));
    figure(`${path}: sound track before the frames (s), each round`, list.map((r) => round1((r.t.audio ?? 0) / 1000)));
    figure(`${path}: page's animation frames during the export (count, ms)`, list.map((r) => [r.page.frames, Math.round(r.page.frameMs)]));
    figure(`${path}: page's timers during the export (count, ms)`, list.map((r) => [r.page.timers, Math.round(r.page.timerMs)]));
    // CPU ms per frame by thread (median over rounds), the busiest first.
    const threads = Object.keys(list[0].used);
    const byThread = threads.map((k) => [k, +(median(list.map((r) => r.used[k] ?? 0)) / frames).toFixed(2)]).filter(([, v]) => v >= 0.5);
    figure(`${path}: CPU ms per frame by thread`, Object.fromEntries(byThread));
    figure(`${path}: CPU ms per frame, web process in all`, +(median(list.map((r) => Object.entries(r.used)
      .filter(([k]) => k.startsWith('web ')).reduce((a, [, v]) => a + v, 0))) / frames).toFixed(2));
  }
}
for (let round = 0; round < bench.rounds; round++) {
  for (const v of bench.variants) {
    runs[v].push(v.startsWith('alone') ? await alone(store.get(E.analysis), v === 'alone-in-editor') : await inEditor(v));
    report();
  }
}
for (const [path, list] of Object.entries(runs)) {
  const name = path.startsWith('alone') ? 'Alone' : 'Bench';
  check(`${path}: the file is "${name}-landscape-1080p.mp4" with every frame`, list.every((r, i) =>
    new RegExp(`^${name}-landscape-1080p( \\(\\d+\\))?\\.mp4$`).test(r.shown.name) && r.t.frames === frames), list.map((r) => [r.shown, r.t.frames]));
  // From the editor the frames are drawn by frame workers, not the page's thread.
  if (!path.startsWith('alone')) check(`${path}: frame workers drew the frames`, list.every((r) => r.t.workers >= 1), list.map((r) => r.t.workers));
}
