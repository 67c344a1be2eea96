// Lyric timing in the real window with the real engines: a synthetic song of
// Khmer words at known times goes through the analysis worker and the real
// aligner onto the lyric lines; the real separator's stems load into the
// mixer, which plays; bad input ends with a message and changes nothing.
const T = await lab('timing');
const A = await lab('audio');
const { editor, NativeBridge: native } = T;
// A step that must not fail: its message becomes a failed check (this engine's stacks leave it out).
const must = (what, promise) => promise.catch((err) => {
  check(`${what} does not fail`, false, String((err && err.message) || err));
  throw err;
});
const text = async (name) => new TextDecoder().decode(await fixture(name));
const lyrics = await text('lyrics.txt');
const expected = JSON.parse(await text('words.json'));
const song = new Blob([await fixture('song.wav')], { type: 'audio/wav' });
const lyricRows = T.lyricLines(lyrics);

// --- Khmer pieces: this engine's cuts, and pieces that keep subscripts whole.
const cuts = [...new Intl.Segmenter('km', { granularity: 'grapheme' }).segment('ស្រឡាញ់')].map((s) => s.segment);
figure('Intl.Segmenter km cuts of ស្រឡាញ់', cuts.join(' / '));
const starts = [0, 1, 2, 3, 4, 5, 6].filter(T.clusterStart('ស្រឡាញ់'));
check('cluster starts keep the subscript with its consonant', JSON.stringify(starts) === '[0,3,5]', starts);
const pieces = T.wordsToLines(['ស្រឡាញ់'], [{ text: 'ស្', start: 0, end: 1 }, { text: 'រឡាញ់', start: 1, end: 2 }])[0].words.map((w) => w.text);
check('a word edge inside a subscript gives the pieces ស្រ and ឡាញ់', JSON.stringify(pieces) === JSON.stringify(['ស្រ', 'ឡាញ់']), pieces);
await document.fonts.load('64px "Noto Sans Khmer"', 'ស្រឡាញ់');
const font = '64px "Noto Sans Khmer"';
// Row 0: the whole word; row 1: the engine's own cuts drawn piece by piece; row 2: our pieces.
const drawn = T.drawPieces([['ស្រឡាញ់'], cuts, pieces], font);
await artifact('timing-khmer-pieces.png', drawn);
const torn = T.rowDifference(drawn, 0, 1);
const kept = T.rowDifference(drawn, 0, 2);
figure('pixels differing from the whole word: engine cuts, our pieces', [torn, kept]);
check('our pieces draw like the whole word', kept < 40, kept);
if (cuts.length > 3) check('the engine\'s own cuts draw a broken word here', torn > 4 * Math.max(kept, 10), { torn, kept });

// wordsToLines for a five-minute song (2,000 words over 200 lines) in this
// engine: a figure against the 20 ms goal, not a check.
{
  const vocab = ['ខ្ញុំ', 'ស្រឡាញ់', 'អ្នក', 'ភ្លៀង', 'ធ្លាក់', 'យប់', 'នេះ', 'ផ្កា', 'រីក', 'ស្អាត', 'មេឃ', 'ខៀវ'];
  const rows = [];
  const timed = [];
  for (let l = 0; l < 200; l++) {
    const row = [];
    for (let k = 0; k < 10; k++) {
      const n = l * 10 + k;
      const word = vocab[(n * 7 + l) % vocab.length];
      row.push(word);
      timed.push({ text: n % 50 === 49 ? `${word}x` : word, start: n * 0.15, end: n * 0.15 + 0.12 });
    }
    rows.push(row.join(' '));
  }
  const runs = [];
  for (let r = 0; r < 9; r++) {
    const t = performance.now();
    T.wordsToLines(rows, timed);
    runs.push(performance.now() - t);
  }
  runs.sort((a, b) => a - b);
  figure('wordsToLines, 2,000 words over 200 lines: median and best of 9 (ms)', [runs[4], runs[0]].map((x) => Number(x.toFixed(2))));
}

// --- Where the test put each word against where the lines say it starts.
function landing(lines) {
  const problems = [];
  const errors = [];
  if (lines.length !== lyricRows.length) problems.push(`lines: ${lines.length}`);
  lines.forEach((line, i) => {
    const got = T.compactText(line.words.map((w) => w.text).join(''));
    if (got !== T.compactText(lyricRows[i] ?? '')) problems.push(`line ${i} reads ${got}`);
    for (let k = 1; k < line.words.length; k++) {
      if (line.words[k].start < line.words[k - 1].start) problems.push(`line ${i} goes back in time at piece ${k}`);
    }
  });
  for (const word of expected) {
    const line = lines[word.line];
    if (!line) continue;
    const row = T.compactText(lyricRows[word.line]);
    const before = row.indexOf(T.compactText(word.text));
    let at = 0;
    const piece = line.words.find((w) => {
      const n = [...T.compactText(w.text)].length;
      const hit = before < at + n;
      if (!hit) at += n;
      return hit;
    });
    if (!piece) {
      problems.push(`no piece for ${word.text}`);
      continue;
    }
    const share = (before - at) / Math.max(1, [...T.compactText(piece.text)].length);
    const start = piece.start + (piece.end - piece.start) * share;
    errors.push(Math.abs(start - word.start));
  }
  // The first word's start, and the worst start error of the others.
  return { problems, first: errors[0] ?? Infinity, worst: Math.max(0, ...errors.slice(1)), firstEnd: lines[0]?.words[0]?.end };
}

// --- Analysis → 16 kHz samples → the real aligner → lines.
let t0 = performance.now();
const analysis = await A.analyseAudio(song);
figure('analysis ms', Math.round(performance.now() - t0));
check('the analysis gives 16 kHz samples of the song', Math.abs(analysis.pcm16k.length / 16000 - analysis.duration) < 0.05, analysis.duration);
t0 = performance.now();
const mixLines = await must('alignSong on the mix', T.alignSong(analysis.pcm16k, lyrics, null, native.alignLyrics));
figure('alignSong on the mix ms', Math.round(performance.now() - t0));
const onMix = landing(mixLines);
figure('lines on the mix', mixLines.map((l) => l.words.map((w) => `${w.text.trim()} ${w.start.toFixed(2)}–${w.end.toFixed(2)}`).join(', ')));
figure('start error on the mix: first word, worst of the others (s)', [onMix.first, onMix.worst].map((x) => Number(x.toFixed(3))));
check('on the mix every lyric word lands on its line, in order', onMix.problems.length === 0, onMix.problems);
// On the full mix the aligner may stretch the song's first word back over the
// lead-in (the first word after a break is where it is weakest); its end and
// every later word must be where they were put.
check('on the mix every word after the first starts within 0.3 s of where it was put', onMix.worst <= 0.3, onMix.worst);
check('on the mix the first word ends within 0.3 s of where it was put', Math.abs(onMix.firstEnd - expected[0].end) <= 0.3, onMix.firstEnd);

// --- The flows, on a private editor store over the page's real storage.
const store = T.createStore();
const notes = [];
const notify = {
  success: (t, d) => notes.push(['success', t, d ?? null]),
  warning: (t, d) => notes.push(['warning', t, d ?? null]),
  error: (t, d) => notes.push(['error', t, d ?? null]),
};
const env = T.timingEnv({ store, notify });
async function open(id, media, over = {}) {
  const project = T.sampleProject({ id, name: id, mediaId: `${id}-media`, lyrics, lines: [], ...over });
  await env.projects.putProject(project);
  await env.projects.putMedia(project.mediaId, media);
  store.set(editor.currentProject, project);
  store.set(editor.mediaBlob, media);
  store.set(editor.analysis, analysis);
  store.set(editor.vocalsPcm, null);
  store.set(editor.stemsReady, false);
  notes.length = 0;
  return project;
}
const stages = ['model', 'decode', 'separate', 'encode'];
const inOrder = (reports) => reports.every((p, i) => i === 0 || (() => {
  const a = stages.indexOf(reports[i - 1].stage), b = stages.indexOf(p.stage);
  return b > a || (b === a && p.progress >= reports[i - 1].progress);
})());

// A cancelled separation (cancelled while the separator's model loads).
let project = await open('cancelled', song);
let cancelled = false;
const stopCancel = store.sub(editor.separationProgress, () => {
  if (!cancelled && store.get(editor.separationProgress)) {
    cancelled = true;
    void native.cancelSeparation();
  }
});
let ok = await T.separateSong(env);
stopCancel();
check('a cancelled separation gives false with "Separation cancelled"', !ok && JSON.stringify(notes) === JSON.stringify([['error', 'Separation cancelled', null]]), { ok, notes });
check('… and leaves the project as it was', store.get(editor.currentProject) === project && store.get(editor.separationStartedAt) === null);

// A file the separator cannot read: the native message, nothing changed.
const junk = new Blob([new TextEncoder().encode('not a song at all')], { type: 'audio/wav' });
project = await open('junk', junk);
ok = await T.separateSong(env);
check('a native separation error is shown as it is and gives false', !ok && notes.length === 1 && notes[0][0] === 'error' && notes[0][1].length > 0, notes);
check('… the project and its media stay as they were', store.get(editor.currentProject) === project && (await env.projects.getMedia('junk-media'))?.size === junk.size);
figure('native separation error for a text file', notes[0]?.[1]);

// The real separation, its progress in order, the stems in the mixer.
project = await open('song', song);
const progress = [];
store.sub(editor.separationProgress, () => {
  const p = store.get(editor.separationProgress);
  if (p) progress.push(p);
});
t0 = performance.now();
ok = await T.separateSong(env);
figure('separateSong ms (separation, storage, stem loading)', Math.round(performance.now() - t0));
figure('separation progress', progress.map((p) => `${p.stage} ${p.progress.toFixed(2)}`).join(', '));
check('the separation succeeds and says so', ok && JSON.stringify(notes) === JSON.stringify([['success', 'Separated vocals for “song”', null]]), notes);
check('its progress reports arrive in order', progress.length >= 2 && inOrder(progress) && progress.some((p) => p.stage === 'separate'), progress);
const stems = store.get(editor.currentProject).stems;
check('the project points at the stored stems and plays the accompaniment', !!stems && store.get(editor.currentProject).audioTrack === 'instrumental'
  && !!(await env.projects.getMedia(stems.instrumental)) && !!(await env.projects.getMedia(stems.vocals)));
check('both stems are loaded into the mixer', store.get(editor.stemsReady) === true && A.stemMixer.readyState === 4, A.stemMixer.duration);
const vocals = store.get(editor.vocalsPcm);
check('the vocals arrive as 16 kHz samples of the song\'s length', !!vocals && Math.abs(vocals.length - analysis.pcm16k.length) < 1600, vocals?.length);
// WebKit starts audio only in a user's gesture, and a test cannot click. The
// native side's events reach the page as trusted script runs (as this script
// itself does), which count as a gesture: play is pressed inside one.
async function inGesture(fn) {
  let ran = false;
  const stop = await native.listen('separate-progress', () => {
    if (!ran) {
      ran = true;
      fn();
    }
  });
  await native.invokeCommand('separate', { raw: new Uint8Array(4) }).catch(() => undefined);
  await stop();
  return ran;
}
check('play is pressed in a gesture', await inGesture(() => A.stemMixer.play()));
const playFrom = A.stemMixer.currentTime;
const playAt = performance.now();
await sleep(1200);
const playedTo = A.stemMixer.currentTime;
const wasPlaying = !A.stemMixer.paused;
// A timer may wake late on a loaded machine: the mixer's time is held to the time that really passed.
const passed = (performance.now() - playAt) / 1000;
A.stemMixer.pause();
figure('mixer time after 1.2 s of play', Number(playedTo.toFixed(3)));
check('the mixer plays the stems and its time advances', wasPlaying && playedTo - playFrom > 0.5 && playedTo - playFrom < passed + 0.3, { playFrom, playedTo, passed });

// The whole-song alignment on those vocals.
notes.length = 0;
t0 = performance.now();
await T.autoAlign(env);
figure('autoAlign on the vocals ms', Math.round(performance.now() - t0));
const aligned = store.get(editor.currentProject);
check('autoAlign aligns on the separated vocals', aligned.alignSource === 'vocals' && notes.length === 1 && notes[0][0] === 'success'
  && notes[0][1] === `Aligned ${lyricRows.length} lines` && /^On the separated vocals · \d+s$/.test(notes[0][2]), notes);
const onVocals = landing(aligned.lines);
figure('start error on the vocals: first word, worst of the others (s)', [onVocals.first, onVocals.worst].map((x) => Number(x.toFixed(3))));
check('on the vocals every lyric word lands on its line, in order', onVocals.problems.length === 0, onVocals.problems);
check('on the vocals every word starts within 0.3 s of where it was put', Math.max(onVocals.first, onVocals.worst) <= 0.3, onVocals);
// Romanized forms through the real romanizer.
const fill = await must('fillRoman', T.fillRoman(aligned.lines, native.romanizeWords));
const romanized = fill(aligned.lines);
figure('romanized lines', romanized.map(T.romanLine));
check('every Khmer piece gets a romanization in Latin letters', romanized.every((l) => l.words.every((w) => !T.hasKhmer(w.text)
  || (w.roman && !T.hasKhmer(w.roman) && /[a-z]/i.test(w.roman)))), romanized.map(T.romanLine));
check('aligning left no busy state behind', store.get(editor.aligning) === null && store.get(editor.alignProgress) === null);

// Lyrics that cannot be aligned: a message, the project untouched.
for (const [name, bad, message] of [
  ['no Khmer', 'hello world', T.NO_KHMER],
  ['no letters', '!!! ???\n...', T.NO_KHMER],
  ['only Khmer punctuation', '។ ៗ\n៚', 'the transcript has no pronounceable words'],
]) {
  store.set(editor.currentProject, { ...aligned, lyrics: bad });
  const before = store.get(editor.currentProject);
  notes.length = 0;
  await T.autoAlign(env);
  check(`lyrics with ${name} end with "${message}" and change nothing`, store.get(editor.currentProject) === before
    && JSON.stringify(notes) === JSON.stringify([['error', message, null]]), notes);
}
A.stemMixer.unload();
