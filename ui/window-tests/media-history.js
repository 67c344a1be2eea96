// Media and undo in the real window with the real engines: a song is
// separated from the Media panel → "Remove stems" → Ctrl+Z brings them back
// (stored, loaded, playing through the stem mixer) → a cover, a second
// cover, Ctrl+Z: the first shows again → Ctrl+S saves a .vnk → the project
// is deleted from the home screen (its media and saved analysis go) → a
// second launch opens the file: the stems play and the vocals export as WAV
// (media-history.after.sh reads it back), the first cover shows. At the
// end nothing is stored that no project or undo step refers to.
// Screenshots: media-history-*.png.
// vnk-test-timeout: 420
await waitFor('the home screen', () => byTestId('composer'), 20000);
const L = await lab('editor');
const E = L.editor;
const store = L.getDefaultStore();
const projects = L.projectStore();
const mixer = L.stemMixer;
const project = () => store.get(E.currentProject);
const the = (what, find, ms = 20000) => waitFor(what, () => find()[0], ms);
const frames = (n = 2) => new Promise((resolve) => {
  const step = (k) => (k ? requestAnimationFrame(() => step(k - 1)) : resolve());
  step(n);
});
const stored = async (id) => (id ? projects.getMedia(id) : null);
const coverWidth = () => store.get(E.coverImage)?.width ?? null;
const SONG = 'Media Song.wav';

/** Every key of one store of an IndexedDB database, read straight from it. */
async function keysOf(database, name) {
  const db = await new Promise((resolve, reject) => {
    const r = indexedDB.open(database);
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  try {
    if (!db.objectStoreNames.contains(name)) return [];
    return await new Promise((resolve, reject) => {
      const r = db.transaction(name, 'readonly').objectStore(name).getAllKeys();
      r.onsuccess = () => resolve(r.result.map(String));
      r.onerror = () => reject(r.error);
    });
  } finally {
    db.close();
  }
}
/** Stored blobs that no project record and no step of the open project's history refers to. */
async function unreferenced() {
  const named = new Set();
  const add = (p) => p && [p.mediaId, p.imageId, p.stems?.instrumental, p.stems?.vocals].forEach((id) => id && named.add(id));
  (await projects.listProjects()).forEach(add);
  const h = store.get(E.history);
  [project(), ...h.past, ...h.future].forEach(add);
  return (await keysOf('vornaki', 'media')).filter((id) => !named.has(id));
}
/** Plays through the transport for a moment: whether the stem mixer's clock moved while it played. */
async function playsThroughStems() {
  document.activeElement?.blur?.();
  const from = mixer.currentTime;
  key(' ');
  await waitFor('playback', () => store.get(E.playing), 20000);
  await waitFor('the stem mixer moving', () => mixer.currentTime > from + 0.3, 20000).catch(() => null);
  const moved = mixer.currentTime - from;
  key(' ');
  await waitFor('the pause', () => !store.get(E.playing), 20000);
  return { loaded: mixer.readyState === 4, moved: Number(moved.toFixed(2)) };
}
async function chooseCover(name) {
  const input = document.querySelector('input[type="file"][accept="image/*"]');
  const files = new DataTransfer();
  files.items.add(new File([await fixture(name)], name, { type: 'image/png' }));
  input.files = files.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
}
const undoKey = () => {
  document.activeElement?.blur?.();
  key('z', { ctrl: true });
};

// --- A project from the song, without lyrics.
const chooser = await the('the composer', () => [byTestId('file-chooser')], 20000);
const files = new DataTransfer();
files.items.add(new File([await fixture(SONG)], SONG, { type: 'audio/wav' }));
chooser.files = files.files;
chooser.dispatchEvent(new Event('change', { bubbles: true }));
await waitFor('the attached song', () => byTestId('composer-file')?.textContent.includes(SONG), 20000);
press(await the('"Create project"', () => byRole('button', 'Create project').filter((b) => !b.disabled), 20000));
const id = await waitFor('the project route', () => /^#\/project\/([0-9a-f-]{36})$/.exec(location.hash)?.[1], 20000);
await waitFor('the editor with the analysed song', () => project()?.id === id && store.get(E.analysis), 60000);

// --- Separate from the Media panel, remove the stems, undo.
press(await the('the "Media" tab', () => byRole('tab', 'Media')));
press(await the('"Separate vocals"', () => byRole('button', 'Separate vocals').filter((b) => !b.disabled), 20000));
await waitFor('the separated, loaded stems', () => project().stems && store.get(E.stemsReady), 240000);
const stems = project().stems;
check('the separation stored both stems', (await stored(stems.instrumental))?.size > 0 && (await stored(stems.vocals))?.size > 0, stems);
await screenshot('media-history-1-separated.png');

press(await the('"Remove stems"', () => byRole('button', 'Remove stems')));
await waitFor('no stems', () => project().stems === null && byRole('button', 'Separate vocals').length > 0);
check('"Remove stems" takes them off the project and the mixer', !store.get(E.stemsReady) && mixer.readyState === 0);
undoKey();
await waitFor('the stems back', () => project().stems?.vocals === stems.vocals, 20000);
await waitFor('the stems loaded again', () => store.get(E.stemsReady) && store.get(E.vocalsPcm), 60000).catch(() => null);
check('Ctrl+Z brings back the same stems, still stored', JSON.stringify(project().stems) === JSON.stringify(stems) &&
  (await stored(stems.instrumental)) !== null && (await stored(stems.vocals)) !== null, project().stems);
check('they are loaded into the mixer again, with the vocals for the timeline', store.get(E.stemsReady) && mixer.readyState === 4 && !!store.get(E.vocalsPcm));
check('the panel offers the stems again, not "Separate vocals"', byRole('button', 'Remove stems').length === 1 && byRole('button', 'Separate vocals').length === 0 &&
  byRole('button', 'Stems').length > 0);
const played = await playsThroughStems();
check('playback runs through the stems', played.loaded && played.moved > 0.3, played);
await screenshot('media-history-2-stems-undone.png');

// --- A cover, a second one, undo: the first one shows.
await chooseCover('cover-a.png');
await waitFor('the first cover', () => project().imageId && coverWidth() === 320, 20000);
const coverA = project().imageId;
await chooseCover('cover-b.png');
await waitFor('the second cover', () => project().imageId !== coverA && coverWidth() === 200, 20000);
undoKey();
await waitFor('the first cover again', () => project().imageId === coverA && coverWidth() === 320, 20000).catch(() => null);
check('Ctrl+Z puts the first cover back, stored and shown', project().imageId === coverA && (await stored(coverA))?.type === 'image/png' && coverWidth() === 320,
  { imageId: project().imageId, width: coverWidth() });
await frames();
await screenshot('media-history-3-cover-undone.png');

// --- Ctrl+S saves a .vnk.
const folder = (await download('media-history-probe.txt', new TextEncoder().encode('probe\n'))).replace(/\/[^/]*$/, '');
const target = `${folder}/Media Song.vnk`;
answerDialogs({ save: target });
const before = toastTexts();
key('s', { ctrl: true });
const said = await waitFor('"Saved" or another message', () => toastTexts().find((x) => x.includes('Saved') || !before.includes(x)), 120000);
check('Ctrl+S saves the file', said.includes('Saved') && project().file?.path === target, said);
await waitFor('storage settled', async () => (await unreferenced()).length === 0, 20000).catch(() => null);
check('nothing stored is unreferenced while the project is open', (await unreferenced()).length === 0, await unreferenced());

// --- Deleted from the home screen: its media and the saved analysis go.
const songId = project().mediaId;
check('the song\'s analysis was saved', (await keysOf('vornaki-analyses', 'analyses')).includes(songId), await keysOf('vornaki-analyses', 'analyses'));
location.hash = '#/';
const card = await the('the project card', () => allByTestId('project-card'), 20000);
const options = card.querySelector('[aria-label="Project options"]');
press(options);
press(await the('the "Delete" item', () => byRole('menuitem', 'Delete')));
press(await the('the dialog\'s "Delete"', () => byRole('button', 'Delete', document.querySelector('[role="alertdialog"]') ?? document)));
await waitFor('no project', async () => (await projects.listProjects()).length === 0, 20000);
await waitFor('no media', async () => (await keysOf('vornaki', 'media')).length === 0, 20000).catch(() => null);
check('deleting leaves no media', (await keysOf('vornaki', 'media')).length === 0, await keysOf('vornaki', 'media'));
check('deleting drops the song\'s saved analysis', !(await keysOf('vornaki-analyses', 'analyses')).includes(songId), await keysOf('vornaki-analyses', 'analyses'));

// --- A second launch opens the file: stems and the first cover.
await launchAgain(target);
await waitFor('the opened project', () => location.hash === `#/project/${id}` && project()?.id === id, 30000);
await waitFor('its stems loaded', () => store.get(E.stemsReady), 60000).catch(() => null);
const opened = project();
check('it opens with its stems, stored as AAC', opened.stems !== null && (await stored(opened.stems.vocals))?.type === 'audio/mp4' &&
  (await stored(opened.stems.instrumental))?.type === 'audio/mp4', opened.stems);
await waitFor('its cover', () => coverWidth() !== null, 20000).catch(() => null);
check('the first cover shows', opened.imageId !== null && coverWidth() === 320 && (await stored(opened.imageId))?.type === 'image/png', coverWidth());
const again = await playsThroughStems();
check('the reopened stems play', again.loaded && again.moved > 0.3, again);
press(await the('the "Media" tab', () => byRole('tab', 'Media')));
await frames();
await screenshot('media-history-4-reopened.png');

// --- The vocals exported as WAV.
press(await the('the inspector\'s "Export" tab', () => byRole('tab', 'Export')));
const panel = await the('the export panel', () => byRole('tabpanel', 'Export'));
const sources = await the('the audio source choice', () => [...panel.querySelectorAll('[role="group"][aria-label="Source"]')], 20000);
press(await the('"Vocals"', () => byRole('button', 'Vocals', sources)));
press(await the('"WAV"', () => byRole('button', 'WAV', panel)));
const exportButton = await the('an enabled "Export audio"', () => [byTestId('export-audio', panel)].filter((b) => b && !b.disabled), 30000);
const toastsBefore = toastTexts();
press(exportButton);
const exported = await waitFor('the export\'s message', () => toastTexts().find((x) => !toastsBefore.includes(x)), 120000);
check('the vocals export as WAV', exported.includes('Saved vocals audio to Downloads'), exported);
await screenshot('media-history-5-exported.png');
