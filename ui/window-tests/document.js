// The project document in the real window: a project with a song and WAV
// stems is saved through the real write_project (its stems become AAC in MP4
// through this engine's encoder), storage is emptied as in a fresh profile,
// and the file opened through the real read_project gives the same project
// and the same bytes back. Bad files and unwritable paths end
// with their message and change nothing. A four-minute project gives the
// save and open figures.
// vnk-test-timeout: 300
const D = await lab('document');
const must = (what, promise) => promise.catch((err) => {
  check(`${what} does not fail`, false, String((err && err.message) || err));
  throw err;
});
const failure = (promise) => promise.then(() => null, (err) => String((err && err.message) || err));
const projects = D.projectStore();
const store = D.createStore();
const B = D.NativeBridge;
let dialogAnswer = null;
const env = {
  ...D.documentEnv(),
  store,
  native: { readProject: B.readProject, writeProject: B.writeProject, openDialog: async () => dialogAnswer, saveDialog: async () => dialogAnswer },
};
const folder = (await download('probe.txt', new TextEncoder().encode('not a project\n'))).replace(/\/[^/]*$/, '');
const blobOf = async (name, type) => new Blob([await fixture(name)], { type });
const now = Date.now();
const makeProject = (id, over) => D.readProjectRecord({
  id, name: 'Rain song', title: 'ភ្លៀង', artist: 'Test', mode: 'audio', mediaName: 'song.wav', createdAt: now - 9000, updatedAt: now - 9000,
  lyrics: 'ខ្ញុំ ស្រឡាញ់', lines: [{ id: 'l1', words: [{ text: 'ខ្ញុំ', start: 1, end: 1.5, roman: 'khnhom' }, { text: 'ស្រឡាញ់', start: 1.5, end: 2.2 }] }],
  style: { text: { size: 72, font: 'Moul' }, palette: ['#112233', '#445566', '#778899'] }, audioTrack: 'instrumental', vocals: { level: 0.25, mutes: [{ start: 1, end: 2 }] },
  ...over,
});
const sameFields = (a, b) => {
  const strip = ({ mediaId, imageId, stems, file, updatedAt, ...rest }) => rest;
  return JSON.stringify(strip(a)) === JSON.stringify(strip(b));
};
const bytesOf = async (blob) => new Uint8Array(await blob.arrayBuffer()).join();
/** The stem decoded by this engine: length in seconds and RMS of its first channel. */
async function heard(blob) {
  const buffer = await D.decodeAudioFile(blob);
  const data = buffer.getChannelData(0);
  let sum = 0;
  for (let i = 0; i < data.length; i++) sum += data[i] * data[i];
  return { seconds: Number(buffer.duration.toFixed(2)), rms: Number(Math.sqrt(sum / data.length).toFixed(3)) };
}

// --- A project with a song and WAV stems, saved (save-as: the path is chosen without its extension).
const song = await blobOf('song.wav', 'audio/wav');
await projects.putMedia('song-1', song);
await projects.putMedia('inst-1', await blobOf('inst.wav', 'audio/wav'));
await projects.putMedia('voc-1', await blobOf('voc.wav', 'audio/wav'));
const original = makeProject('doc-1', { mediaId: 'song-1', stems: { instrumental: 'inst-1', vocals: 'voc-1' } });
await projects.putProject(original);
store.set(D.currentProject, original);
dialogAnswer = `${folder}/Rain song`;
const target = `${folder}/Rain song.vnk`;
let t = performance.now();
check('the first save writes the file', await must('the first save', D.saveProject(true, env)) === true);
figure('first save of a 4 s project with WAV stems (ms)', Math.round(performance.now() - t));
const saved = store.get(D.currentProject);
check('the saved project is clean and names its file', !D.isDirty(saved) && saved.file.path === target, saved.file);
const stems = [await projects.getMedia('inst-1'), await projects.getMedia('voc-1')];
check('the stems are stored back as audio/mp4 under their ids', stems.every((b) => b && b.type === 'audio/mp4'), stems.map((b) => b && b.type));
const doc = D.readDocument(new Uint8Array(await B.readProject(target)));
check('the file holds the song and the stored M4A stems', doc.media.type === 'audio/wav' && doc.media.name === 'song.wav' &&
  doc.stems.instrumental.type === 'audio/mp4' && doc.stems.vocals.type === 'audio/mp4' &&
  doc.stems.vocals.data.join() === await bytesOf(stems[1]), [doc.media.type, doc.stems.instrumental.type, doc.stems.vocals.type]);
const sound = [await heard(stems[0]), await heard(stems[1])];
figure('AAC stems decoded: seconds and RMS (instrumental, vocals)', sound);
check('the AAC stems hold the 4 s of sound', sound.every((h) => Math.abs(h.seconds - 4) < 0.1 && h.rms > 0.2 && h.rms < 0.5), sound);
await download('artifact-document-vocals.m4a', new Uint8Array(await stems[1].arrayBuffer()));
t = performance.now();
await must('the second save', D.saveProject(false, env));
figure('second save, stems already M4A (ms)', Math.round(performance.now() - t));
check('the second save reuses the M4A stems', await bytesOf(await projects.getMedia('voc-1')) === await bytesOf(stems[1]));

// --- A fresh profile opens the file.
await D.clearStorage();
check('storage is empty', (await projects.getProject('doc-1')) === null && (await projects.getMedia('song-1')) === null);
dialogAnswer = target;
const id = await must('opening the file', D.openProjectFile(null, env));
const opened = await projects.getProject(id);
check('the opened project is the saved one', id === 'doc-1' && sameFields(opened, original), opened);
check('the opened project is clean, with its file', !D.isDirty(opened) && opened.file.path === target, opened.file);
const openedSong = await projects.getMedia(opened.mediaId);
const songSame = new Uint8Array(await openedSong.arrayBuffer()).join() === new Uint8Array(await song.arrayBuffer()).join();
check('the song comes back byte for byte', songSame && openedSong.type === 'audio/wav', openedSong.type);
const openedStems = [await projects.getMedia(opened.stems.instrumental), await projects.getMedia(opened.stems.vocals)];
check('the opened stems are audio/mp4 under new ids, byte for byte', openedStems.every((b) => b && b.type === 'audio/mp4') && opened.stems.vocals !== 'voc-1' &&
  await bytesOf(openedStems[0]) === await bytesOf(stems[0]) && await bytesOf(openedStems[1]) === await bytesOf(stems[1]), opened.stems);
const again = await must('opening it again', D.openProjectFile(target, env));
const twice = await projects.getProject(again);
check('opening it again replaces it and drops the old blobs', (await projects.listProjects()).length === 1 && (await projects.getMedia(opened.mediaId)) === null && (await projects.getMedia(twice.mediaId)) !== null);

// --- Bad input through the real commands.
const before = new Uint8Array(await B.readProject(target));
await B.writeProject(`${folder}/notes.vnk`, new TextEncoder().encode('not a project\n'));
await B.writeProject(`${folder}/cut.vnk`, before.subarray(0, before.length >> 1));
const bad = [
  ['a file that is not a project', 'notes.vnk', D.NOT_A_PROJECT],
  ['a truncated file', 'cut.vnk', D.NOT_A_PROJECT],
  ['a missing file', 'none.vnk', 'No such file or directory (os error 2)'],
];
for (const [name, file, message] of bad) {
  const got = await failure(D.openProjectFile(`${folder}/${file}`, env));
  check(`${name} fails with its message`, got === message, got);
}
check('a failed open stores nothing', (await projects.listProjects()).length === 1);
store.set(D.currentProject, twice);
const kept = store.get(D.currentProject);
dialogAnswer = '/proc/Rain song.vnk';
const unwritable = await failure(D.saveProject(true, env));
check('an unwritable path fails with the native text and changes nothing', unwritable !== null && /os error/.test(unwritable) && store.get(D.currentProject) === kept, unwritable);
check('the file is as it was', new Uint8Array(await B.readProject(target)).join() === before.join());
check('nothing else was stored', (await projects.listProjects()).length === 1);

// --- Four minutes: saving with M4A stems and opening, timed.
await D.clearStorage();
await projects.putMedia('bench-song', await blobOf('bench-song.m4a', 'audio/mp4'));
await projects.putMedia('bench-inst', await blobOf('bench-inst.m4a', 'audio/mp4'));
await projects.putMedia('bench-voc', await blobOf('bench-voc.m4a', 'audio/mp4'));
const bench = makeProject('bench', { mediaId: 'bench-song', mediaName: 'bench-song.m4a', duration: 240, stems: { instrumental: 'bench-inst', vocals: 'bench-voc' }, file: { path: `${folder}/bench.vnk`, savedAt: 0 } });
await projects.putProject(bench);
store.set(D.currentProject, bench);
const saves = [];
for (let i = 0; i < 3; i++) {
  t = performance.now();
  await must('the four-minute save', D.saveProject(false, env));
  saves.push(performance.now() - t);
}
const size = new Uint8Array(await B.readProject(`${folder}/bench.vnk`)).length;
await D.clearStorage();
const opens = [];
for (let i = 0; i < 3; i++) {
  t = performance.now();
  await must('the four-minute open', D.openProjectFile(`${folder}/bench.vnk`, env));
  opens.push(performance.now() - t);
}
const best = (xs) => Math.round(Math.min(...xs));
figure('4-minute project with M4A stems: file size (MB)', Number((size / 1e6).toFixed(1)));
figure('4-minute project: save, best of 3 (ms; goal 3000)', best(saves));
figure('4-minute project: open, best of 3 (ms; goal 3000)', best(opens));
const benchOpened = await projects.getProject('bench');
check('the four-minute project opens whole', benchOpened && benchOpened.duration === 240 && (await projects.getMedia(benchOpened.stems.vocals)).size > 1e6);
