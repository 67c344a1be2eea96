// The export tab in the real window, driven through its own buttons: a 3 s
// song exported as MP4 at 1080p30 (progress, then the file's name and size),
// the mix saved as WAV and as M4A, a "Karaoke L/R" export of the stems (video
// and audio file), a music video whose picture is the background, a cancel
// that saves nothing, then the tab inside the real editor page;
// export-panel.after.sh reads the files back.
// vnk-test-timeout: 600
const x = await lab('export');
const blob = async (name, type) => new Blob([await fixture(name)], { type });
const byId = (id) => document.querySelector(`[data-testid="${id}"]`);
const button = (name) => [...(byId('export-tab')?.querySelectorAll('button') ?? [])]
  .find((b) => b.getAttribute('aria-label') === name || b.textContent.trim() === name);
const toasts = () => [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent);
async function until(what, test, ms = 60000) {
  for (let t = 0; t < ms; t += 25) {
    const v = test();
    if (v) return v;
    await sleep(25);
  }
  throw new Error('timed out waiting for ' + what);
}
const codecReady = () => until('the codec list', () => button('Codec')?.textContent.includes('H.264'), 20000);
// Every text the running display showed, in order.
const seen = [];
new MutationObserver(() => {
  const text = byId('export-percent') && `${byId('export-percent').textContent} ${byId('export-detail').textContent}`;
  if (text && seen.at(-1) !== text) seen.push(text);
}).observe(document.body, { subtree: true, childList: true, characterData: true });

async function exportVideo() {
  seen.length = 0;
  button('Export video').click();
  await until('the finished export', () => byId('export-done'), 600000);
  return { name: byId('export-file-name').textContent, detail: byId('export-done-detail').textContent };
}
async function exportAudio(format, title, file) {
  button(format).click();
  await sleep(50);
  button('Export audio').click();
  const shown = () => toasts().find((t) => t.startsWith(title) && t.includes(file + ' · '));
  await until(title + ' ' + file, shown, 30000);
  return shown();
}

// The opt-in memory run (VNK_EXPORT_BENCH): only the long song, at 1080p30.
const bench = await fixture('bench.m4a').catch(() => null);
if (bench) {
  const started = performance.now();
  const tab = await x.mountExportTab({ song: new Blob([bench], { type: 'audio/mp4' }), project: { name: 'Bench' } });
  await codecReady();
  const result = await exportVideo();
  check('the long export finished', result.name === 'Bench-landscape-1080p.mp4', result);
  figure('long export: done line', result.detail);
  figure('long export: seconds in all (with the analysis)', +((performance.now() - started) / 1000).toFixed(1));
  await sleep(5000); // the finished panel stays on screen a moment, its player showing the file
  tab.unmount();
  return await finish();
}

// The song: MP4 1080p30 H.264 with the defaults.
let tab = await x.mountExportTab({ song: await blob('song.wav', 'audio/wav') });
await codecReady();
check('the output reads "1920×1080 · 30 fps · 0:03"', byId('export-output').textContent === '1920×1080 · 30 fps · 0:03', byId('export-output').textContent);
const mp4 = await exportVideo();
await screenshot('export-panel-done.png');
check('the MP4 is done as Song-landscape-1080p.mp4 with its size and time', mp4.name === 'Song-landscape-1080p.mp4' &&
  /^\d+\.\d MB · \d+s$/.test(mp4.detail), mp4);
check('the running display showed 0% first, then the percentage, speed and time left', seen.length >= 3 && seen[0].startsWith('0% ') &&
  seen.every((s) => /^\d+% \d+\.\d× · (estimating|\d+:\d\d left)$/.test(s)), seen);
check('the done display offers "New export" and "Show in folder"', !!button('New export') && !!button('Show in folder'));
figure('export panel, 3 s at 1080p30 H.264: seconds shown', mp4.detail);
check('playback was paused once for the export', tab.pauses() === 1, tab.pauses());

const wav = await exportAudio('WAV', 'Saved mix audio to Downloads', 'Song-mix.wav');
check('"Export audio" saves Song-mix.wav and says so', wav.includes('Song-mix.wav · 0.5 MB') && wav.includes('Show in folder'), wav);
const m4a = await exportAudio('M4A', 'Saved mix audio to Downloads', 'Song-mix.m4a');
check('as M4A it is Song-mix.m4a', /Song-mix\.m4a · 0\.\d MB/.test(m4a), m4a);
check('the audio button reads "Export audio" again', button('Export audio')?.textContent === 'Export audio' && !button('Export audio').disabled);
tab.unmount();

// The stems, as "Karaoke L/R".
tab = await x.mountExportTab({
  song: await blob('song.wav', 'audio/wav'),
  stems: { instrumental: await blob('acc.wav', 'audio/wav'), vocals: await blob('voc.wav', 'audio/wav') },
  project: { stems: { instrumental: 's1', vocals: 's2' }, audioTrack: 'original' },
});
await codecReady();
check('with stems: "Track" offers "Original" and "Stems"; "Channels" only for "Stems"', !!button('Original') && !!button('Stems') && !button('Karaoke L/R'));
button('Stems').click();
await until('the channel choice', () => button('Karaoke L/R'));
check('"Stems" sets the project\'s audio track', tab.project().audioTrack === 'instrumental', tab.project().audioTrack);
button('Karaoke L/R').click();
await sleep(50);
const lr = await exportVideo();
check('the "Karaoke L/R" video is Song-landscape-1080p-karaoke-lr.mp4', lr.name === 'Song-landscape-1080p-karaoke-lr.mp4', lr);
const lrWav = await exportAudio('WAV', 'Saved karaoke-lr audio to Downloads', 'Song-karaoke-lr.wav');
check('its audio file is Song-karaoke-lr.wav', lrWav.includes('Song-karaoke-lr.wav'), lrWav);
tab.unmount();

// A music video as background.
const clip = await blob('clip.mp4', 'video/mp4');
tab = await x.mountExportTab({ song: clip, project: { name: 'Clip', mode: 'video' } });
await codecReady();
const video = await exportVideo();
check('the music video exports as Clip-landscape-1080p.mp4', video.name === 'Clip-landscape-1080p.mp4', video);
tab.unmount();

// Cancel part-way: back to idle, no message, nothing saved.
tab = await x.mountExportTab({ song: await blob('long.wav', 'audio/wav'), project: { name: 'Long' } });
await codecReady();
button('Export video').click();
await until('10%', () => parseInt(byId('export-percent')?.textContent ?? '0') >= 10);
await screenshot('export-panel-running.png');
button('Cancel').click();
await until('idle', () => byId('export-panel').dataset.state === 'idle', 10000);
await sleep(300);
check('Cancel goes back to idle with no message', byId('export-panel').dataset.state === 'idle' && toasts().length === 0, toasts());
tab.unmount();

// The tab inside the real editor page: a project made on the home screen,
// its inspector's "Export" tab, "Export video" pressed there.
await waitFor('the home screen', () => byTestId('composer'), 20000);
await createProject('Tab Song.wav', 'audio/wav', 'ខ្ញុំស្រឡាញ់អ្នក\nភ្លៀងធ្លាក់យប់នេះ');
const inspector = await waitFor('the inspector', () => byTestId('inspector'), 30000);
press(await waitFor('the Export tab', () => byRole('tab', 'Export', inspector)[0]));
const start = await waitFor('"Export video" enabled', () => {
  const b = byTestId('export-video', inspector);
  return b && !b.disabled && b;
}, 60000);
press(start);
const done = await waitFor('the finished export in the editor', () => byTestId('export-done', inspector), 360000);
check('in the editor the export is done as "Tab Song-landscape-1080p.mp4"',
  byTestId('export-file-name', done).textContent === 'Tab Song-landscape-1080p.mp4', byTestId('export-file-name', done).textContent);
await screenshot('export-panel-editor.png');
