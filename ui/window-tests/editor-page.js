// The editor page in the real window: a project with a real WAV song opens,
// its analysis fills, Space plays and the transport's time runs, an edit
// survives leaving and opening again; the window's screenshot is taken while
// it plays. With VNK_EDITOR_BENCH=1 (see editor-page.fixtures.sh) it also
// times opening a 5-minute song with 2,000 timed words and the frames while
// it plays and while a word is dragged, with each panel taken out in turn
// (editor-page.ab.sh alternates two builds of the app on this bench), then
// playing with the heaviest template, and the floor: the window showing one
// canvas of the preview's size drawn on every frame and nothing else. The
// bench needs up to about four minutes on a loaded machine.
// vnk-test-timeout: 300
for (let i = 0; i < 100 && !window.__vnkLab; i++) await sleep(50);
const L = await lab('editor');
const E = L.editor;
const cells = L.getDefaultStore();
const projects = L.projectStore();
const clock = L.playbackClock();
const el = (id) => document.querySelector(`[data-testid="${id}"]`);
const waitFor = async (what, test, ms = 20000) => {
  const end = performance.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (performance.now() > end) throw new Error('gave up waiting for ' + what);
    await sleep(20);
  }
};
const frames = (n = 2) => new Promise((resolve) => {
  const step = (k) => (k ? requestAnimationFrame(() => step(k - 1)) : resolve());
  step(n);
});
const press = (key, code = key) => document.body.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true }));
const transportTime = () => {
  const [m, s] = el('transport-time').textContent.split(':');
  return Number(m) * 60 + Number(s);
};
const p95 = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return Math.round(s[Math.min(s.length - 1, Math.floor(0.95 * s.length))] * 10) / 10;
};
async function storeProject(name, song, lines) {
  const id = projects.newId();
  const mediaId = projects.newId();
  await projects.putMedia(mediaId, new Blob([await fixture(song)], { type: 'audio/wav' }));
  const now = Date.now();
  const lyrics = lines.map((l) => l.words.map((w) => w.text).join(' ')).join('\n');
  await projects.putProject(L.sampleProject({ id, name, mediaId, mediaName: song, createdAt: now, updatedAt: now, lyrics, lines }));
  return id;
}
async function open(id) {
  location.hash = '#/project/' + id;
  await waitFor('the editor', () => document.querySelector('[data-testid="editor"][data-ready]') && cells.get(E.currentProject)?.id === id);
}
async function goHome() {
  location.hash = '#/';
  await waitFor('the home screen', () => el('home'));
}
const bench = new TextDecoder().decode(await fixture('bench.txt')).trim() === 'on';
const HEAVIEST = 'builtin:night-market';

// --- Opening a project with a real song.
const id = await storeProject('Evening Rain', 'song.wav', timedLines(3, 4, 2, 0.6));
const opening = performance.now();
await open(id);
figure('open with 12 words: ready (ms)', Math.round(performance.now() - opening));
check('the project opens with its panels', ['sidebar', 'preview-stage', 'inspector', 'transport', 'editor-divider'].every((t) => el(t)));
check('the page is 1440 px wide (the 1440×900 window less its title bar)', innerWidth === 1440 && innerHeight > 800, [innerWidth, innerHeight]);
figure('page size', [innerWidth, innerHeight]);
const songReady = () => waitFor('the song element', () => el('editor-media')?.readyState >= 1 && clock.element() === el('editor-media') && el('editor-media'));
const song = await songReady();
check('the song element is an off-screen audio element', song.tagName === 'AUDIO' && song.getBoundingClientRect().width <= 1, song.tagName);
const analysed = await waitFor('the analysis', () => cells.get(E.analysis) || cells.get(E.analysisError));
check('the analysis fills', Math.abs(analysed.duration - 20) < 0.05, cells.get(E.analysisError) ?? analysed.duration);
await waitFor('the opening jump', () => Math.abs(clock.time() - 2.3) < 0.01);
await frames();
check('the transport shows the opening time', Math.abs(transportTime() - 2.3) < 0.011, el('transport-time').textContent);

// --- Space plays, the time runs, Space pauses, Left seeks back.
press(' ', 'Space');
await waitFor('playing', () => !clock.paused && cells.get(E.playing));
const from = transportTime();
// On a busy machine the element may take a while to run.
const to = await waitFor('the transport time to advance', () => transportTime() > from + 0.4 && transportTime()).catch(() => transportTime());
check('Space plays and the transport time advances', to - from > 0.4, { from, to });
press(' ', 'Space');
await waitFor('paused', () => clock.paused && !cells.get(E.playing));
const before = clock.time();
press('ArrowLeft');
check('Left seeks 1 s back', Math.abs(clock.time() - (before - 1)) < 1e-3, { before, after: clock.time() });

// --- An edit survives leaving and opening again.
E.edit((p) => ({ ...p, name: 'Evening Rain (edit)' }));
await goHome();
const stored = await projects.getProject(id);
check('leaving at once wrote the edit', stored.name === 'Evening Rain (edit)', stored.name);
check('leaving stops the playback and lets the song go', clock.element() === null && cells.get(E.mediaUrl) === null);
await open(id);
check('opening again keeps the edit', cells.get(E.currentProject).name === 'Evening Rain (edit)' && el('editor-project-name').textContent === 'Evening Rain (edit)');
check('the history starts empty again', cells.get(E.history).past.length === 0);

// --- Optional timings: a 5-minute song with 2,000 timed words.
if (bench) {
  await goHome();
  const longId = await storeProject('Bench', 'long.wav', timedLines(250, 8, 1, 0.145));
  // Where the load's time goes: the storage reads, timed as the page makes them.
  const timed = {};
  const unwrap = ['getProject', 'getMedia', 'listTemplates'].map((name) => {
    const original = projects[name];
    projects[name] = async (...args) => {
      const began = performance.now();
      try {
        return await original.apply(projects, args);
      } finally {
        timed[name] = Math.round(performance.now() - began);
      }
    };
    return () => void (projects[name] = original);
  });
  let filled = 0;
  const unsub = cells.sub(E.mediaUrl, () => void (filled ||= cells.get(E.mediaUrl) ? performance.now() : 0));
  const t0 = performance.now();
  location.hash = '#/project/' + longId;
  await waitFor('the editor', () => document.querySelector('[data-testid="editor"][data-ready]'), 60000);
  figure('open: ready (ms)', Math.round(performance.now() - t0));
  figure('open: storage reads (ms)', timed);
  figure('open: cells filled (ms)', Math.round(filled - t0));
  unsub();
  for (const undo of unwrap) undo();
  await waitFor('the analysis', () => cells.get(E.analysis) || cells.get(E.analysisError), 60000);
  figure('open: analysed (ms)', Math.round(performance.now() - t0));
  await new Promise((resolve) => {
    const stop = clock.subscribe(() => requestAnimationFrame(() => {
      stop();
      resolve();
    }));
  });
  figure('open: first frame after analysis (ms)', Math.round(performance.now() - t0));
  await frames(10);
  // Per display frame: the clock's own frame (every time-driven view drawing),
  // the interval between frames (all the page's work, React included), and
  // the time from this bench's frame callback to a message posted in it: the
  // engine's rendering of the frame (the later callbacks, style, layout and
  // painting) and any tasks queued before the message.
  const measure = async (ms, during = () => {}) => {
    const work = [];
    const gaps = [];
    const rendering = [];
    const original = clock.frame;
    clock.frame = () => {
      const began = performance.now();
      original();
      work.push(performance.now() - began);
    };
    const channel = new MessageChannel();
    let posted = 0;
    channel.port1.onmessage = () => rendering.push(performance.now() - posted);
    let prev = performance.now();
    let running = true;
    const tick = (now) => {
      gaps.push(now - prev);
      prev = now;
      if (!running) return;
      requestAnimationFrame(tick);
      posted = performance.now();
      channel.port2.postMessage(0);
    };
    requestAnimationFrame(tick);
    await during();
    await sleep(ms);
    running = false;
    clock.frame = original;
    channel.port1.close();
    return { work: p95(work), gap: p95(gaps.slice(2)), rendering: p95(rendering.slice(2)), frames: gaps.length };
  };
  // Which panel's drawing costs what: `measured` again with one panel at a time taken out of the layout.
  const panels = { sidebar: 'sidebar', preview: 'preview-stage', inspector: 'inspector', timeline: 'editor-bottom' };
  const withoutEach = async (measured) => {
    const without = {};
    for (const [name, testid] of Object.entries(panels)) {
      const box = el(testid);
      const shown = box.style.display;
      box.style.display = 'none';
      without[name] = (await measured()).gap;
      box.style.display = shown;
    }
    return without;
  };
  clock.seek(60);
  clock.play();
  // On a loaded machine the song may not start at all: the drag is timed all the same.
  const runs = await waitFor('the song to run', () => !clock.paused && clock.time() > 60.2, 30000).catch(() => false);
  if (runs) {
    const playedFrom = clock.time();
    const playingFig = await measure(5000);
    figure('playing: seconds played while measured', Math.round((clock.time() - playedFrom) * 10) / 10);
    figure('playing: clock frame p95 (ms)', playingFig.work);
    figure('playing: frame interval p95 (ms)', playingFig.gap);
    figure('playing: rendering after the frame callback p95 (ms)', playingFig.rendering);
    figure('playing: frames in 5 s', playingFig.frames);
    figure('playing: frame interval p95 without one panel (ms)', await withoutEach(() => measure(2000)));
  } else {
    figure('playing: the song did not run in 30 s', { paused: clock.paused, time: clock.time() });
  }
  clock.pause();
  // Drag a word on the timeline back and forth (the first word in view, pressed in its middle).
  await frames(5);
  const handlers = [];
  const dragFor = async (ms) => {
    const word = document.querySelector('[data-testid="timeline-word"]');
    if (!word) return null;
    const r = word.getBoundingClientRect();
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    const pointer = (type, px) => {
      const began = performance.now();
      word.dispatchEvent(new PointerEvent(type, {
        clientX: px, clientY: y, button: 0, buttons: type === 'pointerup' ? 0 : 1, pointerId: 9, pointerType: 'mouse', isPrimary: true, bubbles: true, cancelable: true,
      }));
      if (type === 'pointermove') handlers.push(performance.now() - began);
    };
    let k = 0;
    let dragging = true;
    const result = await measure(ms, () => {
      pointer('pointerdown', x);
      const move = () => {
        if (!dragging) return;
        pointer('pointermove', x + 20 * Math.sin(k++ / 8));
        requestAnimationFrame(move);
      };
      requestAnimationFrame(move);
    });
    dragging = false;
    pointer('pointerup', x);
    await frames(2);
    E.undo();
    return { ...result, moves: k };
  };
  const dragFig = await dragFor(3000);
  if (dragFig) {
    figure('dragging: clock frame p95 (ms)', dragFig.work);
    figure('dragging: frame interval p95 (ms)', dragFig.gap);
    figure('dragging: rendering after the frame callback p95 (ms)', dragFig.rendering);
    figure('dragging: pointer move handling p95 (ms)', p95(handlers));
    figure('dragging: moves', dragFig.moves);
    figure('dragging: frame interval p95 without one panel (ms)', await withoutEach(async () => (await dragFor(2000)) ?? { gap: null }));
  } else {
    check('a word on the timeline to drag', false);
  }
  // The heaviest built-in template (the most drawing per frame in the
  // preview's bench) while playing.
  const heaviest = (await lab('preview')).BUILTIN_TEMPLATES.find((t) => t.id === HEAVIEST);
  const styleBefore = cells.get(E.currentProject).style;
  E.replaceProject((p) => ({ ...p, style: structuredClone(heaviest.style) }));
  await document.fonts.ready;
  const heavyFrom = clock.time();
  clock.play();
  if (await waitFor('the song to run again', () => !clock.paused && clock.time() > heavyFrom + 0.2, 30000).catch(() => false)) {
    const heavy = await measure(4000);
    figure(`playing ${HEAVIEST}: clock frame p95 (ms)`, heavy.work);
    figure(`playing ${HEAVIEST}: frame interval p95 (ms)`, heavy.gap);
    figure(`playing ${HEAVIEST}: rendering after the frame callback p95 (ms)`, heavy.rendering);
  }
  clock.pause();
  E.replaceProject((p) => ({ ...p, style: styleBefore }));
  // The floor: the same window showing only one canvas of the preview's size,
  // drawn whole on every frame (the editor out of the layout).
  const stage = el('preview-canvas').getBoundingClientRect();
  const editor = el('editor');
  editor.style.display = 'none';
  const plain = document.body.appendChild(document.createElement('canvas'));
  plain.width = el('preview-canvas').width;
  plain.height = el('preview-canvas').height;
  Object.assign(plain.style, { position: 'fixed', left: `${stage.left}px`, top: `${stage.top}px`, width: `${stage.width}px`, height: `${stage.height}px` });
  const plainCtx = plain.getContext('2d', { alpha: false });
  let painting = true;
  const floor = await measure(4000, () => {
    const paint = (now) => {
      if (!painting) return;
      plainCtx.fillStyle = `hsl(${now % 360} 40% 30%)`;
      plainCtx.fillRect(0, 0, plain.width, plain.height);
      requestAnimationFrame(paint);
    };
    requestAnimationFrame(paint);
  });
  painting = false;
  plain.remove();
  editor.style.display = '';
  figure('floor (one canvas of the preview\'s size drawn every frame): frame interval p95 (ms)', floor.gap);
  figure('floor (one canvas of the preview\'s size drawn every frame): rendering after the frame callback p95 (ms)', floor.rendering);
  figure('floor: canvas (CSS px)', `${stage.width}x${stage.height}`);
  await goHome();
  await open(id);
}

// --- The screenshot (taken by the window when the script ends) while playing.
const media = await songReady();
await waitFor('the analysis again', () => cells.get(E.analysis));
clock.seek(2.5);
clock.play();
await waitFor('playing for the screenshot', () => !clock.paused);
await waitFor('the song to run for the screenshot', () => clock.time() > 3).catch(() => {});
check('it plays for the screenshot', !clock.paused && clock.time() > 2.5, { time: clock.time(), paused: media.paused, state: media.readyState, error: media.error && media.error.message });
