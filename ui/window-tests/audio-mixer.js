// The stem mixer in the app's window: its events and clock as a media
// element has them (play, pause, seek, ended, loop), in real time.
// Without a click, WebKitGTK lets an audio context play only when it is made
// and started right after the page loads (the app starts playback from a
// click), so the mixer gets its context from here.
const context = new AudioContext();
const started = context.resume();
const checks = await lab('audio-checks');
const acc = new Blob([await fixture('acc.wav')]);
const voc = new Blob([await fixture('voc.wav')]);
check('the audio context starts', await Promise.race([started.then(() => true), sleep(20000).then(() => false)]), context.state);
const results = await checks.mixerEventChecks(acc, voc, () => context);
for (const c of results) check(c.name, c.ok, c.detail);
check('every mixer check ran', results.length === 9, results.length);
