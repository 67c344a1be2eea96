// Quitting while a separation still runs: the app ends cleanly (status 0)
// although the job goes on reporting progress to a window that is gone
// (tearing the window down under the job crashed about one run in four).
const { NativeBridge: native } = await lab('panels');
const song = new Blob([await fixture('long.wav')], { type: 'audio/wav' });
const stages = new Set();
let settled = false;
native.separateVocals(song, (p) => stages.add(p.stage)).finally(() => { settled = true; }).catch(() => {});
await waitFor('the separation under way', () => stages.has('separate') || settled, 60000);
check('the separation is still running as the app quits', !settled, [...stages]);
// The script ends here and the app quits at once, with the job running.
