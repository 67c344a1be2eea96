// The app's own page may start sound without a click first: playback starts
// from keys and from the app's own events, not only from a pointer press, and
// long after the page has loaded.
await sleep(3000);
const audio = new AudioContext();
await Promise.race([audio.resume(), sleep(20000)]); // settles at once unless the machine is loaded
check('an AudioContext runs without a user gesture', audio.state === 'running', audio.state);
const start = audio.currentTime;
await sleep(300);
check('its time advances', audio.currentTime > start, { start, now: audio.currentTime });
await audio.close();

// A media element (the editor plays the original song through one) starts too.
const rate = 8000;
const samples = rate; // one second of a quiet tone
const wav = new DataView(new ArrayBuffer(44 + samples * 2));
const text = (at, s) => [...s].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)));
text(0, 'RIFF'); wav.setUint32(4, 36 + samples * 2, true); text(8, 'WAVEfmt ');
wav.setUint32(16, 16, true); wav.setUint16(20, 1, true); wav.setUint16(22, 1, true);
wav.setUint32(24, rate, true); wav.setUint32(28, rate * 2, true); wav.setUint16(32, 2, true); wav.setUint16(34, 16, true);
text(36, 'data'); wav.setUint32(40, samples * 2, true);
for (let i = 0; i < samples; i++) wav.setInt16(44 + i * 2, Math.round(800 * Math.sin(i * 0.3)), true);
const element = new Audio(URL.createObjectURL(new Blob([wav.buffer], { type: 'audio/wav' })));
// play() settles once the media pipeline has started; on a loaded machine
// that can take several seconds, so allow well beyond what a user would wait
// for a first sound. A refusal (no user gesture) rejects at once.
let played = null;
try {
  await Promise.race([element.play(), sleep(20000).then(() => { throw new Error('play() did not settle'); })]);
  played = 'playing';
} catch (err) {
  played = String(err);
}
await sleep(300);
check('a media element plays without a user gesture', played === 'playing' && element.currentTime > 0, { played, time: element.currentTime });
element.pause();
