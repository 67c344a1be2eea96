// vnk-test-timeout: 600
// Opening a project with a 5-minute song in the real window, timed (opt-in,
// see open-bench.fixtures.sh; otherwise it only says it is off).
// VNK_OPEN_BENCH=1: a stored project with 2,000 timed words and a WAV song,
// then one with an MP3 song, each opened in turn without its saved analysis
// (as the first time) and with it, and a project created as the home screen
// does, opened at once: page ready, analysis shown, first frame.
// VNK_OPEN_BENCH=steps: the analysis worker's steps on a stored song, reads
// of it on the page, the analysis alone and beside a song element, and a
// 22 MB record of float arrays in storage.
const mode = new TextDecoder().decode(await fixture('bench.txt')).trim();
check('the opening benchmark runs only with VNK_OPEN_BENCH set', true, mode);
if (mode === 'off') {
  // A project opened again shows the analysis saved at its first opening.
  const L = await lab('editor');
  const O = await lab('open');
  const cells = L.getDefaultStore();
  const projects = L.projectStore();
  const mediaId = projects.newId();
  const id = projects.newId();
  await projects.putMedia(mediaId, L.toneWav(10, 22050));
  await projects.putProject(L.sampleProject({ id, mediaId, name: 'Tone' }));
  const shown = async () => {
    location.hash = '#/project/' + id;
    return waitFor('the analysis', () => cells.get(L.editor.currentProject)?.id === id && (cells.get(L.editor.analysis) || cells.get(L.editor.analysisError)), 30000);
  };
  // The analysis workers the page starts, by their script's name.
  const started = [];
  const Original = window.Worker;
  // The analysis's answer can be held back (and let through later) to look at the page before it.
  let holding = false;
  const held = [];
  window.Worker = function (url, options) {
    started.push(String(url));
    const worker = new Original(url, options);
    if (String(url).includes('analysis')) {
      worker.addEventListener('message', (event) => {
        if (!holding) return;
        event.stopImmediatePropagation();
        held.push(() => worker.dispatchEvent(new MessageEvent('message', { data: event.data })));
      });
    }
    return worker;
  };
  const release = () => {
    holding = false;
    for (const send of held.splice(0)) send();
  };
  const analysers = () => started.filter((u) => u.includes('analysis')).length;
  const frames = (n) => new Promise((resolve) => {
    const step = (k) => (k ? requestAnimationFrame(() => step(k - 1)) : resolve());
    step(n);
  });
  // The song element reads only its metadata until the analysis is in, then everything.
  const song = () => document.querySelector('[data-testid="editor-media"]');
  holding = true;
  location.hash = '#/project/' + id;
  await waitFor('the song element', () => song() && cells.get(L.editor.currentProject)?.id === id, 30000);
  await waitFor('the analysis held back', () => held.length > 0, 30000);
  await frames(2);
  const before = { analysed: !!cells.get(L.editor.analysis), preload: song().preload };
  release();
  const first = await shown();
  await frames(2);
  check('the song element waits for the analysis before reading ahead',
    !before.analysed && before.preload === 'metadata' && song().preload === 'auto', { before, after: song().preload });
  const firstWorkers = analysers();
  await waitFor('the saved analysis', () => O.isSaved(mediaId), 30000);
  location.hash = '#/';
  await waitFor('the home screen', () => byTestId('home'), 20000);
  const again = await shown();
  window.Worker = Original;
  check('the first opening analyses the song in a worker, the next one starts none', firstWorkers === 1 && analysers() === 1, started);
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  check('the analysis is saved at the first opening and read back at the next',
    first !== again && again.duration === first.duration && ['bars', 'bass', 'kick', 'shake', 'strikes', 'peaks', 'pcm16k'].every((k) => same(again[k], first[k])),
    { first: first.duration, again: again.duration });
} else {
  // Each figure is saved as it comes, so a run that runs out of time still shows them.
  const note = async (name, value) => {
    figure(name, value);
    await download(`report-${window.__vnkTestName}.phase0.json`, reportBytes());
  };
  const L = await lab('editor');
  const O = await lab('open');
  const E = L.editor;
  const cells = L.getDefaultStore();
  const projects = L.projectStore();
  const clock = L.playbackClock();
  const frames = (n = 2) => new Promise((resolve) => {
    const step = (k) => (k ? requestAnimationFrame(() => step(k - 1)) : resolve());
    step(n);
  });
  const lines = timedLines(250, 8, 1, 0.145);
  const lyrics = lines.map((l) => l.words.map((w) => w.text).join(' ')).join('\n');
  async function storeProject(name, song, type) {
    const id = projects.newId();
    const mediaId = projects.newId();
    await projects.putMedia(mediaId, new Blob([await fixture(song)], { type }));
    const now = Date.now();
    await projects.putProject(L.sampleProject({ id, name, mediaId, mediaName: song, createdAt: now, updatedAt: now, lyrics, lines }));
    return id;
  }
  const goHome = async () => {
    location.hash = '#/';
    await waitFor('the home screen', () => byTestId('home'), 20000);
    await sleep(300);
  };
  // From t0 on: the page ready, the analysis in its cell, and the first frame drawn after it.
  async function timeOpening(t0, id) {
    await waitFor('the editor', () => document.querySelector('[data-testid="editor"][data-ready]') && (!id || cells.get(E.currentProject)?.id === id), 60000);
    const ready = performance.now() - t0;
    await note('progress', { ready: Math.round(ready), id });
    await waitFor('the analysis', () => cells.get(E.analysis) || cells.get(E.analysisError), 60000);
    const analysed = performance.now() - t0;
    const error = cells.get(E.analysisError);
    await new Promise((resolve) => {
      const stop = clock.subscribe(() => requestAnimationFrame(() => {
        stop();
        resolve();
      }));
    });
    return { ready: Math.round(ready), analysed: Math.round(analysed), first_frame: Math.round(performance.now() - t0), ...(error ? { error } : {}) };
  }
  async function open(id) {
    const t0 = performance.now();
    location.hash = '#/project/' + id;
    return timeOpening(t0, id);
  }

  if (mode === 'steps') {
    // The analysis worker's steps on a stored song (a Blob from page storage),
    // reads of it on the page, and a record of float arrays in storage.
    const mediaId = projects.newId();
    await projects.putMedia(mediaId, new Blob([await fixture('long.wav')], { type: 'audio/wav' }));
    const blob = await projects.getMedia(mediaId);
    await note('storage: a 22 MB record of float arrays (ms)', await O.storageRoundTrip(22));
    await note('stored WAV: reads on the page (ms)', { ...(await O.pageReadTimes(blob)), fetch_ms: await O.fetchReadTime(blob) });
    await note('stored WAV: analysis worker steps (ms)', await O.workerStageTimes(blob));
    await note('stored WAV: the analysis alone and beside a song element reading ahead (ms)', await O.analysisBesideSongElement(blob));
    await projects.deleteMedia(mediaId);
  } else {
    // Stored projects with 2,000 timed words, opened in turn without a saved
    // analysis (as the first time) and with it (every time after); and a
    // project created as the home screen does (its song, from memory here,
    // analysed in the background from then on), timed from the creation.
    for (const [song, type, rounds] of [['long.wav', 'audio/wav', 3], ['long.mp3', 'audio/mpeg', 1]]) {
      await goHome();
      const id = await storeProject('Bench ' + song, song, type);
      const bytes = await fixture(song);
      const got = { first: [], again: [], created: [] };
      for (let round = 0; round < rounds; round++) {
        for (const kind of ['first', 'again', 'created']) {
          // (A build from before creation's background analysis has no such step.)
          if (kind === 'created' && !O.createAsHome) continue;
          await goHome();
          if (kind === 'first') await O.forgetSavedAnalyses();
          let t;
          if (kind === 'created') {
            const t0 = performance.now();
            const made = await O.createAsHome(new File([bytes], song, { type }), lyrics, lines);
            location.hash = '#/project/' + made;
            t = await timeOpening(t0, made);
          } else {
            t = await open(id);
          }
          check(`${song}: the project opens with its analysis (${kind})`, !t.error && Math.abs(cells.get(E.analysis).duration - 300) < 0.2, t);
          got[kind].push(t);
          // The analysis made for this opening is saved before the next one starts.
          const mediaId = cells.get(E.currentProject).mediaId;
          if (kind !== 'again') await waitFor('the saved analysis', () => O.isSaved(mediaId), 120000);
          await note(`${song}, 2,000 words: opening without / with the saved analysis, and right after creation (ms)`, got);
        }
      }
    }
  }
  await note('load average when the fixtures were made', new TextDecoder().decode(await fixture('loadavg.txt')).trim());
}
