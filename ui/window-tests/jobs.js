// Jobs in the real window with the real engines stay with their project:
// project A is created and starts separating and aligning on its own; the
// user goes home at once and creates project B from the same song. B opens
// with nothing of A's running shown, aligns on its own (its separation waits
// for A's), and A's separation lands in A's stored record while B's marks
// stay B's. Then in B a line is re-aligned and, while that runs, given a
// newer text: the line keeps the newer text and is re-aligned again with it.
// Screenshots: jobs-*.png.
// vnk-test-timeout: 420
await waitFor('the home screen', () => byTestId('composer'), 20000);
const R = await lab('road');
const E = R.editor;
const store = R.pageStore();
const project = () => store.get(E.currentProject);
const text = async (name) => new TextDecoder().decode(await fixture(name));
const the = (what, find, ms = 10000) => waitFor(what, () => find()[0], ms);
const lyrics = await text('lyrics.txt');
const known = JSON.parse(await text('words.json'));

// --- A starts separating on its own; the user leaves it at once.
const a = await createProject('Rain Song.wav', 'audio/wav', lyrics);
await waitFor('A separating', () => store.get(E.alignProgress)?.stage === 'separate' && store.get(E.separationStartedAt) !== null, 60000);
await screenshot('jobs-1-a-separating.png');
const aStarted = store.get(E.alignProgress).started;
press(await the('"All projects"', () => [...document.querySelectorAll('a[aria-label="All projects"]')]));
await waitFor('the home screen', () => byTestId('composer'), 20000);
check('leaving A clears the marks of its jobs', store.get(E.aligning) === null && store.get(E.alignProgress) === null &&
  store.get(E.separationStartedAt) === null, [store.get(E.aligning), store.get(E.alignProgress)]);

// --- B, from the same song: only its own job shows.
const foreign = [];
const watchForeign = () => {
  const p = store.get(E.alignProgress);
  if (p && p.started < bOpenedAt) foreign.push(p);
};
let bOpenedAt = Infinity;
const b = await createProject('Rain Song.wav', 'audio/wav', lyrics, async () => { bOpenedAt = Date.now(); });
const unwatch = store.sub(E.alignProgress, watchForeign);
await waitFor('B open', () => project()?.id === b, 20000);
watchForeign();
check('B is a project of its own', a !== b, [a, b]);
await waitFor('B\'s own alignment', () => store.get(E.alignProgress)?.started >= bOpenedAt, 60000);
await screenshot('jobs-2-b-timing.png');
await waitFor('A\'s separation in A\'s stored record', async () => (await R.projectStore().getProject(a))?.stems, 240000);
check('when A\'s separation ends, B\'s alignment still shows as running', store.get(E.aligning) === 'all' &&
  store.get(E.alignProgress)?.started >= bOpenedAt, [store.get(E.aligning), store.get(E.alignProgress)]);
await waitFor('B\'s timed lines', () => store.get(E.aligning) === null && project()?.lines.length > 0, 240000);
unwatch();
check('B never showed the progress of A\'s job', foreign.length === 0 && aStarted < bOpenedAt, foreign);
const land = R.landing(project().lines, known, lyrics);
figure('B: word start errors (s)', land.errors.map((e) => Number(e.toFixed(2))));
check('B aligned on its own separated vocals: every line timed, every word within 0.35 s',
  project().alignSource === 'vocals' && land.problems.length === 0 && land.errors.every((e) => e <= 0.35), land);
const storedA = await R.projectStore().getProject(a);
check('A keeps its separation and got no lines from a job that outlived its visit', storedA.stems && storedA.lines.length === 0,
  { stems: storedA.stems, lines: storedA.lines.length });

// --- In B: a line re-aligned, and given a newer text while that runs.
press(await the('the "Lyrics" tab', () => byRole('tab', 'Lyrics')));
const timedView = await the('"Timed lines"', () => byRole('button', 'Timed lines', byTestId('lyrics-panel')));
if (timedView.getAttribute('aria-pressed') !== 'true') press(timedView);
const edited = 1;
const row = await the('the second line\'s text input', () => [...document.querySelectorAll('input[aria-label="Line 2"]')]);
const line = project().lines[edited];
const words = R.lyricLines(lyrics)[edited].split(' ');
const newText = [words.slice(0, 2).join(' '), words.slice(2).join('')].join(' ');
const runs = [];
const unwatchRuns = store.sub(E.aligning, () => runs.push(store.get(E.aligning)));
// The line's words as they first read the newer text (the even spread).
let spread = null;
const unwatchSpread = store.sub(E.currentProject, () => {
  const words = project()?.lines[edited]?.words;
  if (!spread && words && R.compactText(words.map((w) => w.text).join('')) === R.compactText(newText)) spread = words;
});
const rowEl = document.querySelector(`[data-testid="lyric-row"][data-line="${line.id}"]`);
press(await the('its "Re-align this line"', () => byRole('button', 'Re-align this line', rowEl)));
check('the line is being re-aligned', store.get(E.aligning) === line.id, store.get(E.aligning));
typeInto(row, newText);
key('Enter', {}, row);
row.blur();
await waitFor('the newer text in the line', () => spread, 10000);
unwatchSpread();
check('the newer text is in the line while the first re-alignment still runs', runs.length === 1 && runs[0] === line.id, [...runs]);
await screenshot('jobs-3-realigning.png');
await waitFor('two re-alignments, one after the other', () => runs.filter((r) => r === null).length >= 2 && store.get(E.aligning) === null, 60000);
unwatchRuns();
check('the re-alignment asked for during the first ran after it', JSON.stringify(runs) === JSON.stringify([line.id, null, line.id, null]), runs);
const after = project().lines[edited];
const again = R.landing(project().lines, known, lyrics.replace(R.lyricLines(lyrics)[edited], newText));
figure('the re-aligned line', after.words.map((w) => `${w.text.trim()} ${w.start.toFixed(2)}–${w.end.toFixed(2)}`).join(', '));
check('the line keeps the newer text', R.compactText(after.words.map((w) => w.text).join('')) === R.compactText(newText), after.words.map((w) => w.text));
check('and is re-timed to where it is sung (not the even spread): every word within 0.35 s',
  JSON.stringify(after.words) !== JSON.stringify(spread) && again.problems.length === 0 && again.errors.every((e) => e <= 0.35), again);
const toasts = toastTexts();
check('no error was shown', !toasts.some((t) => /fail|could not/i.test(t)), toasts);
await screenshot('jobs-4-realigned.png');
