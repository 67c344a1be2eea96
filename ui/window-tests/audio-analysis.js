// The song's analysis in the app's own worker: exact counts, silence, an
// AAC song decoded by the engine in the worker, an MP3 song, and the three
// bad files.
const checks = await lab('audio-checks');
const names = ['song.wav', 'silence.wav', 'song.m4a', 'song.mp3', 'video.mp4', 'ac3.mka', 'noise.bin'];
const files = {};
for (const n of names) files[n] = new Blob([await fixture(n)]);
const results = await checks.analysisChecks(files);
for (const c of results) check(c.name, c.ok, c.detail);
check('every analysis check ran', results.length === 12, results.length);

// Timings on a 4-minute song and a 5-minute one, when the fixtures include them.
let song = null;
try {
  song = new Blob([await fixture('bench-song.m4a')]);
} catch (err) {
  // Not asked for.
}
if (song) {
  const figures = await checks.benchAudio(song);
  for (const [k, v] of Object.entries(figures)) figure(k, v);
  check('the benchmark ran every step', figures.m4a_x_realtime > 0, figures);
  // Where the analysis of a 5-minute WAV song spends its time.
  const stages = await checks.analysisStages(new Blob([await fixture('long.wav')]));
  for (const [k, v] of Object.entries(stages)) figure('5-minute analysis: ' + k, v);
  check('the analysis stages ran', stages.worker_ms > 0, stages);
}
