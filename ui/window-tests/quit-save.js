// Quitting keeps the last edit: a rename typed into the editor, then Ctrl+Q
// pressed on the window about 100 ms later (well inside the autosave's 400 ms
// wait), is there after the app starts again; the same with Ctrl+W (closing the
// window). Then the project is saved as a .vnk file, renamed again, and its
// (now older) file opened with Ctrl+O: the app asks "Replace your newer
// changes?" first, and "Keep my changes" keeps the newer name.
const D = await lab('document');
const E = await lab('editor');
const cells = E.getDefaultStore();
const projects = D.projectStore();
const ID = 'quit-save-project';
const AUTOSAVE_WAIT_MS = 400;
const field = () => byTestId('project-name-field');
const storedName = async () => (await projects.getProject(ID))?.name;
const title = async () => (await fetch('/_ipc/shell/window.title', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' })).json();
// The editor on the project, settled (its song analysed), as a user would find it before typing.
async function openEditor() {
  location.hash = `#/project/${ID}`;
  await waitFor('the editor with the project', () => field() && !field().disabled && field().value, 30000);
  await waitFor('the analysis', () => cells.get(E.editor.analysis) || cells.get(E.editor.analysisError), 60000);
}
// Types a new name and quits with keys 100 ms later: the field is focused
// ahead, so the edit itself is one quick step just before the keys.
async function renameThenPress(name, keys) {
  field().focus();
  field().select();
  await pressKeysAndRestart(keys, null, () => document.execCommand('insertText', false, name), 100);
}
// The quit before this phase: the keys reached the app after the edit and
// well inside the autosave's wait (the stored record's updatedAt is the
// edit's time), the page answered, and the app ended by itself.
async function checkQuit(keys) {
  const stored = await projects.getProject(ID);
  const gap = carried.askedAt - stored.updatedAt;
  if (carried.askedAt > 0) figure(`${keys}: from the edit to the app taking the keys (ms)`, gap);
  check(`${keys} reached the app within the autosave's wait after the edit`, carried.askedAt > 0 && gap >= 0 && gap < AUTOSAVE_WAIT_MS, { gap, carried });
  check(`the app ended by itself after ${keys}, once the page had answered`, carried.ended === 'itself' && /^answered by the page/.test(carried.quit), carried);
}

if (phase === 1) {
  await projects.putMedia('quit-song', new Blob([await fixture('song.wav')], { type: 'audio/wav' }));
  const now = Date.now();
  await projects.putProject(D.readProjectRecord({ id: ID, name: 'Rain song', mode: 'audio', mediaId: 'quit-song', mediaName: 'song.wav', duration: 4, createdAt: now, updatedAt: now }));
  await openEditor();
  check('the editor shows the project', field().value === 'Rain song', field().value);
  await waitFor('the stored record', async () => (await storedName()) === 'Rain song');
  await renameThenPress('Kept by quitting', 'ctrl+q');
}

if (phase === 2) {
  await checkQuit('Ctrl+Q');
  check('the rename typed just before Ctrl+Q is stored', (await storedName()) === 'Kept by quitting', await storedName());
  await openEditor();
  check('the editor shows it after the restart', field().value === 'Kept by quitting', field().value);
  await renameThenPress('Kept by closing', 'ctrl+w');
}

if (phase === 3) {
  await checkQuit('Ctrl+W');
  check('the rename typed just before Ctrl+W is stored', (await storedName()) === 'Kept by closing', await storedName());
  await openEditor();
  check('the editor shows it after the restart', field().value === 'Kept by closing', field().value);

  // Saved as a file, then renamed here: the file is now older than this browser's copy.
  const folder = (await download('probe.txt', new TextEncoder().encode('folder\n'))).replace(/\/[^/]*$/, '');
  const file = `${folder}/Kept.vnk`;
  answerDialogs({ save: file, open: file });
  key('s', { ctrl: true });
  await waitFor('the saved file', async () => (await projects.getProject(ID))?.file?.path === file, 30000);
  await waitFor('a clean title', async () => (await title()) === 'Kept by closing \u2014 Vornaki');
  typeInto(field(), 'Newer here');
  await waitFor('the rename stored', async () => (await storedName()) === 'Newer here');
  check('the title marks the rename unsaved', (await title()) === '• Newer here \u2014 Vornaki', await title());
  window.__quitSaveSamePage = true;
  const hash = location.hash;

  key('o', { ctrl: true });
  await waitFor('the question', () => byText('Replace your newer changes?').length > 0, 20000);
  check('opening the older file asks first', byText('Replace your newer changes?').length === 1);
  await screenshot('quit-save-replace-question.png');
  press(byRole('button', 'Keep my changes')[0]);
  await waitFor('the question closed', () => byText('Replace your newer changes?').length === 0);
  // Nothing replaced it: no reload, the same project, the newer name here and in storage.
  check('keeping them leaves the page as it was', window.__quitSaveSamePage === true && location.hash === hash);
  check('the newer name stays in the editor', field().value === 'Newer here', field().value);
  const stored = await projects.getProject(ID);
  check('and in storage, with the same media', stored.name === 'Newer here' && stored.mediaId === 'quit-song', stored);
}
