// Mixdowns and audio files in the app's window: the offline mixes, M4A
// through the engine's own AAC encoder, and the export into Downloads
// (the .after.sh checks the saved files against the stems).
const checks = await lab('audio-checks');
const acc = new Blob([await fixture('acc.wav')]);
const voc = new Blob([await fixture('voc.wav')]);
const mixdown = await checks.mixdownChecks(acc, voc);
for (const c of mixdown) check(c.name, c.ok, c.detail);
check('every mixdown check ran', mixdown.length === 8, mixdown.length);

const m4a = await checks.m4aChecks();
for (const c of m4a.checks) check('M4A: ' + c.name, c.ok, c.detail);
check('this engine encodes M4A', m4a.blob !== null && m4a.checks.length === 4, m4a.checks.map((c) => c.name));

const saved = await checks.karaokeExportChecks(acc, voc, true);
for (const c of saved.checks) check(c.name, c.ok, c.detail);
check('both files were saved', saved.saved.length === 2 && saved.saved.every((p) => p.startsWith('/')), saved.saved);
