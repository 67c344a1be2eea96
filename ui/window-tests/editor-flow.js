// The editor in the real window with the real engines: a project from a
// short synthetic song with known Khmer lyrics aligns on its own (real
// separation, then real alignment; the overlay shows the stages and the
// percentage) → the words land on the timeline near their true times → a
// word dragged, undone, redone → a lyric line edited re-aligns → romanized
// lines on: every word gets its Latin form from the real romanize → the app
// is killed 1 s after an edit and started again: the edit is there.
// Screenshots at 1440×900 while playing with lyrics on the preview: editor-*.png.
// vnk-test-timeout: 420
await waitFor('the home screen', () => byTestId('composer'), 20000);
const R = await lab('road');
const E = R.editor;
const store = R.pageStore();
const project = () => store.get(E.currentProject);
const text = async (name) => new TextDecoder().decode(await fixture(name));
const the = (what, find, ms = 10000) => waitFor(what, () => find()[0], ms);
const frames = (n = 2) => new Promise((resolve) => {
  const step = (k) => (k ? requestAnimationFrame(() => step(k - 1)) : resolve());
  step(n);
});
const near = (a, b, eps = 0.01) => Math.abs(a - b) < eps;
const lyrics = await text('lyrics.txt');
const known = JSON.parse(await text('words.json'));
const NEW_NAME = 'Rain Song, first take';

if (phase === 1) {
  const size = await (await fetch('/_ipc/shell/window.inner_size', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' })).json();
  check('the window is 1440×900', size.width === 1440 && size.height === 900, size);

  // --- Create; the editor separates and aligns on its own.
  const id = await createProject('Rain Song.wav', 'audio/wav', lyrics);
  const watch = R.watchAlignment();
  await the('the timing overlay', () => byText('Timing lyrics'), 30000);
  await waitFor('a separation percentage', () => watch.percents.some((p) => p > 0), 30000).catch(() => null);
  await screenshot('editor-1-timing.png');
  await waitFor('the timed lines', () => !store.get(E.alignProgress) && store.get(E.aligning) === null && project()?.lines.length > 0, 240000);
  watch.stop();
  check('the overlay walked "separate", "vocals" and "align" in order',
    JSON.stringify(watch.stages.map((s) => s.stage)) === '["separate","vocals","align"]', watch.stages);
  check('the separation\'s progress grew to 1 and the overlay showed it as a percentage', watch.progress.at(-1) === 1 &&
    watch.progress.every((p, i) => i === 0 || p >= watch.progress[i - 1]) && watch.percents.some((p) => p > 0), watch);
  const land = R.landing(project().lines, known, lyrics);
  figure('word start errors after the automatic alignment (s)', land.errors.map((e) => Number(e.toFixed(2))));
  check('every lyric line is timed, in order, with its own words', land.problems.length === 0, land.problems);
  check('every word starts within 0.35 s of its true time', land.errors.every((e) => e <= 0.35), land.errors);
  const wordCount = project().lines.reduce((n, l) => n + l.words.length, 0);
  await waitFor('the words on the timeline', () => allByTestId('timeline-word').length === wordCount, 20000).catch(() => null);
  check('the timeline shows every timed word', allByTestId('timeline-word').length === wordCount, [allByTestId('timeline-word').length, wordCount]);

  // --- Playing, with the lyrics on the preview.
  document.activeElement?.blur?.();
  key(' ');
  await waitFor('playback', () => store.get(E.playing), 20000);
  await waitFor('a line at the playhead', () => store.get(E.activeLineId) !== null, 10000);
  await sleep(800);
  await screenshot('editor-2-playing.png');
  key(' ');
  await waitFor('the pause', () => !store.get(E.playing), 20000);
  check('Space plays and pauses', true);

  // --- The last word of the first line dragged 24 px later (into the
  // pause after it), undone, redone.
  const line0 = project().lines[0];
  const last = line0.words.length - 1;
  const wordEl = () => document.querySelector(`[data-testid="timeline-word"][data-line="${line0.id}"][data-index="${last}"]`);
  const zoom = store.get(E.timelineZoom);
  const before = project().lines[0].words[last];
  const r = wordEl().getBoundingClientRect();
  const pointer = (type, x) => wordEl().dispatchEvent(new PointerEvent(type, {
    clientX: x, clientY: r.top + r.height / 2, button: 0, buttons: type === 'pointerup' ? 0 : 1, pointerId: 7, pointerType: 'mouse',
    isPrimary: true, bubbles: true, cancelable: true, composed: true,
  }));
  const x0 = r.left + r.width / 2;
  pointer('pointerdown', x0);
  for (let k = 1; k <= 8; k++) pointer('pointermove', x0 + 3 * k);
  pointer('pointerup', x0 + 24);
  await frames();
  const moved = project().lines[0].words[last];
  check('the dragged word moved 24 px later', near(moved.start - before.start, 24 / zoom, 0.02) && near(moved.end - before.end, 24 / zoom, 0.02),
    { before, moved, zoom });
  await screenshot('editor-3-dragged.png');
  document.activeElement?.blur?.();
  key('z', { ctrl: true });
  await frames();
  check('Ctrl+Z puts it back', project().lines[0].words[last].start === before.start, project().lines[0].words[last]);
  key('z', { ctrl: true, shift: true });
  await frames();
  check('Ctrl+Shift+Z moves it again', project().lines[0].words[last].start === moved.start, project().lines[0].words[last]);

  // --- A lyric line edited in the Timed lines view: re-timed, then re-aligned.
  press(await the('the "Lyrics" tab', () => byRole('tab', 'Lyrics')));
  const timedView = await the('"Timed lines"', () => byRole('button', 'Timed lines', byTestId('lyrics-panel')));
  if (timedView.getAttribute('aria-pressed') !== 'true') press(timedView);
  const edited = 1;
  const row = await the('the second line\'s text input', () => [...document.querySelectorAll('input[aria-label="Line 2"]')]
    .filter((i) => R.compactText(i.value) === R.compactText(R.lyricLines(lyrics)[edited])));
  const words = R.lyricLines(lyrics)[edited].split(' ');
  const newText = [words.slice(0, 2).join(' '), words.slice(2).join('')].join(' ');
  const lineId = project().lines[edited].id;
  let realigning = false;
  const unwatch = store.sub(E.aligning, () => { if (store.get(E.aligning) === lineId) realigning = true; });
  const toastsBefore = toastTexts();
  typeInto(row, newText);
  key('Enter', {}, row);
  row.blur();
  await waitFor('the edited line', () => R.compactText(project().lines[edited].words.map((w) => w.text).join('')) === R.compactText(newText), 20000);
  await waitFor('its re-alignment', () => realigning && store.get(E.aligning) === null, 30000)
    .catch((err) => { throw new Error(`${err.message}; messages: ${toastTexts().filter((t) => !toastsBefore.includes(t)).join(' | ')}`); });
  unwatch();
  check('the edited line is re-aligned on its own', realigning);
  // The aligner splits the joined word again; every word is where it was sung.
  const again = R.landing(project().lines, known, lyrics.replace(R.lyricLines(lyrics)[edited], newText));
  const line = project().lines[edited];
  figure('the re-aligned line', line.words.map((w) => `${w.text.trim()} ${w.start.toFixed(2)}–${w.end.toFixed(2)}`).join(', '));
  check('the edited line reads as typed, and every word still starts within 0.35 s of its true time',
    again.problems.length === 0 && again.errors.every((e) => e <= 0.35), again);

  // --- Romanized lines on: every word gets its Latin form.
  press(await the('the inspector\'s "Design" tab', () => byRole('tab', 'Design')));
  const roman = await the('"Show romanized line"', () => byRole('checkbox', 'Show romanized line').concat(byRole('switch', 'Show romanized line')), 10000);
  press(roman);
  await waitFor('romanized words', () => project().style.text.roman && project().lines.every((l) => l.words.every((w) => w.roman)), 20000);
  const romans = project().lines.flatMap((l) => l.words.map((w) => [w.text.trim(), w.roman]));
  figure('romanized words', romans.map(([k, r]) => `${k} ${r}`).join(', '));
  check('every word has a Latin form', romans.every(([, r]) => /^[A-Za-z][A-Za-z' -]*$/.test(r.trim())), romans);
  key(' ');
  await waitFor('playback', () => store.get(E.playing), 20000);
  await sleep(1200);
  await screenshot('editor-4-romanized-playing.png');
  key(' ');

  // --- An edit, then the app killed hard 1 s later.
  const name = await the('the project name field', () => [...document.querySelectorAll('input')].filter((i) => i.value === project().name));
  typeInto(name, NEW_NAME);
  await waitFor('the new name', () => project().name === NEW_NAME, 10000);
  await relaunch(1000, { id, dragged: moved.start, last, realigned: line.words.map((w) => w.text) });
}

// --- Started again on the same profile: the edit is there.
const { id } = carried;
const card = await the('the project card', () => allByTestId('project-card'), 20000);
const stored = await R.projectStore().getProject(id);
check('the name typed 1 s before the kill was saved', stored?.name === NEW_NAME, stored?.name);
check('the earlier edits were saved too', stored?.lines[0].words[carried.last].start === carried.dragged &&
  JSON.stringify(stored.lines[1].words.map((w) => w.text)) === JSON.stringify(carried.realigned) &&
  stored.lines.every((l) => l.words.every((w) => w.roman)), stored?.lines.slice(0, 2));
check('the home screen lists it under its new name', card.textContent.includes(NEW_NAME), card.textContent);
press(card.querySelector('a'));
await waitFor('the editor', () => project()?.id === id && allByTestId('timeline-word').length > 0, 20000);
check('it opens with its edits', project().name === NEW_NAME);
await sleep(500);
await screenshot('editor-5-after-restart.png');
