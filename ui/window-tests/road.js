// The user's whole road in the real window with the real engines: start →
// home → attach a synthetic Khmer song and paste its lyrics → create → the
// editor separates and aligns on its own → the words land near their true
// times → a template from the Themes gallery → an MP4 at 1080p30 from the
// inspector's Export tab into Downloads → Ctrl+S saves a .vnk → a second
// launch with that file opens it in the running app. road.after.sh reads the
// video back. A screenshot of the window at every step: road-*.png.
// With VNK_ROAD_BENCH=1 the song lasts 3 minutes and the figures are the
// benchmark of the road from "create" to the MP4 in Downloads.
// The whole road takes about two minutes on a quiet machine (the 1080p
// export of 30 s about one) and up to six on one loaded four times over:
// vnk-test-timeout: 720
// --- Start: the home screen (measured first, before the test loads anything).
const home = await waitFor('the home screen', () => byTestId('composer'), 20000);
figure('start-up to an interactive home screen, from the launch to the test seeing it (ms; goal 1000)', Date.now() - launchedAt);
const R = await lab('road');
const E = R.editor;
const store = R.pageStore();
const project = () => store.get(E.currentProject);
const text = async (name) => new TextDecoder().decode(await fixture(name));
const song = JSON.parse(await text('song.json'));
const SONG = 'Monsoon Song.m4a';
const lyrics = await text('lyrics.txt');
const known = JSON.parse(await text('words.json'));
const slow = song.bench ? 8 : 1;
const shellTitle = async () => (await fetch('/_ipc/shell/window.title', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' })).json();
const the = (what, find, ms = 10000) => waitFor(what, () => find()[0], ms);
const seconds = (ms) => Number((ms / 1000).toFixed(2));

check('the app starts on the home screen, titled Vornaki', home && (await shellTitle()) === 'Vornaki');
await screenshot('road-1-home.png');

// --- Attach the song with the composer's file chooser, paste the lyrics, create.
const lineCount = lyrics.trim().split('\n').length;
const length = `${Math.floor(song.seconds / 60)}:${String(song.seconds % 60).padStart(2, '0')}`;
let created = null;
const id = await createProject(SONG, 'audio/mp4', lyrics, async () => {
  const attached = byTestId('composer-file').textContent;
  check(`the song is attached as audio of ${length}`, attached.includes(`Audio · ${length}`), attached);
  check('the pasted lyrics are counted', byTestId('composer').textContent.includes(`${lineCount} lines`));
  await screenshot('road-2-composer.png');
  created = performance.now();
});

// --- The editor opens and times the lyrics on its own.
const watch = R.watchAlignment();
const watchedFrom = performance.now();
const overlay = await the('the timing overlay', () => byText('Timing lyrics'), 30000 * slow);
check('the timing overlay shows "Timing lyrics" over the preview', !!overlay);
await waitFor('a separation percentage', () => watch.percents.some((p) => p > 0), 60000 * slow).catch(() => null);
await screenshot('road-3-timing.png');
await waitFor('the timed lines', () => !store.get(E.alignProgress) && store.get(E.aligning) === null && project()?.lines.length > 0, 300000 * slow);
const aligned = performance.now();
watch.stop();
const { stages, percents } = watch;
check('the overlay walked "separate", "vocals" and "align" in order',
  JSON.stringify(stages.map((s) => s.stage)) === '["separate","vocals","align"]', stages);
check('the separation reported a growing progress, and the overlay showed it as a percentage', watch.progress.length >= 2 &&
  watch.progress.every((p, i) => i === 0 || p >= watch.progress[i - 1]) && percents.some((p) => p > 0), { progress: watch.progress, percents });
const at = (stage) => watchedFrom + (stages.find((s) => s.stage === stage)?.at ?? NaN);
figure('road: analysis, from "create" (s)', seconds(watch.analysedAt));
figure('road: separation (s)', seconds(at('vocals') - at('separate')));
figure('road: alignment, reading the vocals and aligning (s)', seconds(aligned - at('vocals')));

// --- The words land near their true times.
const land = R.landing(project().lines, known, lyrics);
const worst = Math.max(...land.errors.filter((e) => !Number.isNaN(e)));
const mean = land.errors.reduce((a, b) => a + b, 0) / land.errors.length;
figure('word start error against the true times: mean, worst (s)', [mean, worst].map((x) => Number(x.toFixed(3))));
check('every lyric line is timed, in order, with its own words', land.problems.length === 0, land.problems);
check('every word starts within 0.35 s of its true time', land.errors.every((e) => e <= 0.35), land.errors.map((e) => Number(e.toFixed(2))));
await the('the words on the timeline', () => allByTestId('timeline-word'));
// The lane mounts only the words around its view: every word inside the view
// must be there (on the 30 s song that is most of them).
const shownWords = () => {
  const lane = byTestId('timeline');
  const pxPerSecond = lane.scrollWidth / project().duration;
  const from = lane.scrollLeft / pxPerSecond, to = (lane.scrollLeft + lane.clientWidth) / pxPerSecond;
  const inView = project().lines.flatMap((l) => l.words).filter((w) => w.start >= from && w.end <= to).length;
  return { mounted: allByTestId('timeline-word').length, inView };
};
check('the timeline shows the timed words in its view', shownWords().inView > 0 && shownWords().mounted >= shownWords().inView, shownWords());
await screenshot('road-4-aligned.png');

// --- A template from the Themes gallery.
press(await the('the "Themes" tab', () => byRole('tab', 'Themes')));
const card = await the('the "Monsoon" card', () => byRole('button', 'Monsoon', byTestId('template-gallery') ?? document), 20000);
press(card);
await waitFor('the template applied', () => project().templateId === 'builtin:monsoon');
check('a click on a template card applies it to the project', project().templateId === 'builtin:monsoon', project().templateId);
await sleep(500);
await screenshot('road-5-template.png');

// --- Export an MP4 at 1080p30 from the inspector's Export tab.
press(await the('the inspector\'s "Export" tab', () => byRole('tab', 'Export')));
const panel = await the('the export panel', () => byRole('tabpanel', 'Export'));
// The panel starts on MP4 (H.264) at 1080p and 30 fps; its output line says so.
await waitFor('the output line', () => panel.textContent.includes('1920×1080 · 30 fps'), 20000);
check('the export panel offers 1920×1080 at 30 fps in MP4 with H.264', panel.textContent.includes('MP4') && panel.textContent.includes('H.264'),
  panel.textContent.slice(0, 400));
await screenshot('road-6-export-settings.png');
const exportButton = await the('an enabled "Export video"', () => byRole('button', 'Export video', panel).filter((b) => !b.disabled), 30000);
const exportStart = performance.now();
press(exportButton);
const percent = () => Number(byTestId('export-percent', panel)?.textContent.replace('%', '') ?? NaN);
await waitFor('the export running', () => byTestId('export-running', panel) || byTestId('export-done', panel), 10000);
await waitFor('a quarter of the export', () => percent() >= 25 || byTestId('export-done', panel), 300000 * slow);
await screenshot('road-7-exporting.png');
await waitFor('the finished export', () => byTestId('export-done', panel), 500000 * slow);
const exported = performance.now();
figure('road: export (s)', seconds(exported - exportStart));
figure('road: from "create" to the MP4 in Downloads (s; goal ≤ 0.75 × the song)', seconds(exported - created));
figure('road: total as a share of the song\'s length (goal ≤ 0.75)', Number(((exported - created) / 1000 / song.seconds).toFixed(2)));
const fileName = 'Monsoon Song-landscape-1080p.mp4';
check(`the panel names the saved file ${fileName}`, byTestId('export-file-name', panel)?.textContent === fileName, byTestId('export-done', panel)?.textContent);
byTestId('export-done', panel).scrollIntoView({ block: 'end' });
await screenshot('road-8-exported.png');

// The benchmark ends with the MP4 in Downloads.
if (!song.bench) {
  // --- The renderer's own frames at a lyric word's true time, with and
  // without the lyrics, for road.after.sh to compare the video's frame with.
  const word = known[Math.min(known.length - 1, 12)];
  const t = Math.round(((word.start + word.end) / 2) * 30) / 30;
  const analysis = store.get(E.analysis);
  await artifact('road-frame-lyrics.png', await R.drawFrame(project(), analysis, t, 1920, 1080, true));
  await artifact('road-frame-plain.png', await R.drawFrame(project(), analysis, t, 1920, 1080, false));
  await download('artifact-road-frame.json', new TextEncoder().encode(JSON.stringify({ t, word: word.text, seconds: song.seconds })));

  // --- Ctrl+S saves a .vnk (the save dialog answered with a path in Downloads).
  const folder = (await download('road-probe.txt', new TextEncoder().encode('probe\n'))).replace(/\/[^/]*$/, '');
  const target = `${folder}/Monsoon Song.vnk`;
  const asked = answerDialogs({ save: target });
  const saveStart = performance.now();
  key('s', { ctrl: true });
  // The first save also stores the stems as AAC: seconds on a loaded machine.
  const before = toastTexts();
  const said = await waitFor('"Saved" or another message', () => toastTexts().find((x) => x.includes('Saved') || !before.includes(x)), 120000 * slow);
  check('Ctrl+S says "Saved"', said.includes('Saved'), toastTexts());
  figure('first save with the stems (s)', seconds(performance.now() - saveStart));
  check('Ctrl+S asks where to save, once', asked.length === 1, asked);
  check('the project now names its file and is clean', project().file?.path === target && !E.isDirty(project()), project().file);
  const title = await shellTitle();
  check('the window title loses its unsaved dot', title === 'Monsoon Song \u2014 Vornaki', title);
  await screenshot('road-9-saved.png');

  // --- A second launch with that file opens it in the running app.
  location.hash = '#/';
  await waitFor('the home screen again', () => byTestId('composer'));
  await launchAgain(target);
  await waitFor('the opened project', () => location.hash === `#/project/${id}` && project()?.id === id && project().lines.length > 0, 30000);
  check('the second launch handed its file to the running app', window.__vnkTest.opened.some((paths) => paths.includes(target)), window.__vnkTest.opened);
  check('the running app opened the saved project, timed and themed', project().templateId === 'builtin:monsoon' &&
    project().lines.length === lineCount && project().file?.path === target, { templateId: project().templateId, lines: project().lines.length });
  await the('the timeline again', () => allByTestId('timeline-word'), 20000);
  await waitFor('the analysis again', () => store.get(E.analysis), 60000 * slow);
  await sleep(500);
  await screenshot('road-10-reopened.png');
}
