// The lyrics and media panels in the real window with the real engines: a
// synthetic song of Khmer words at known times; the align button separates
// the vocals and aligns the lyrics on them, the timed lines appear near the
// words' true times, an edited line is re-aligned, and with romanized lines
// on every word gets its Latin form from the real romanizer.
const P = await lab('panels');
const E = P.editor;
const waitFor = async (find, ms = 20000) => {
  for (let t = 0; t < ms; t += 50) {
    const found = find();
    if (found) return found;
    await sleep(50);
  }
  return null;
};
// Sets an input's text the way typing does, so React sees it.
const type = (input, text) => {
  const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value').set.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
};
const key = (el, k) => el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
const text = async (name) => new TextDecoder().decode(await fixture(name));
const lyrics = await text('lyrics.txt');
const expected = JSON.parse(await text('words.json'));
const song = new Blob([await fixture('song.wav')], { type: 'audio/wav' });
const analysis = await P.analyseAudio(song);

const host = document.createElement('div');
Object.assign(host.style, { position: 'fixed', left: '0', top: '0', bottom: '0', width: '640px', zIndex: '50' });
document.body.append(host);
const project = P.sampleProject({ id: 'panels', name: 'panels', mediaId: 'panels-media', mediaName: 'song.wav', lyrics, lines: [], duration: analysis.duration });
const ui = await P.mount(host, project, { analysis, media: song });
const now = () => ui.store.get(E.currentProject);
const steps = () => ui.store.get(E.history).past.length;

// --- The align button: separation, then alignment on the vocals.
const button = await waitFor(() => host.querySelector('[data-testid=align-button]:not(:disabled)'));
check('the align button is ready with lyrics and the analysis', button?.textContent === 'Align lyrics to the vocals', button?.textContent);
const labels = [];
const watch = new MutationObserver(() => {
  const label = host.querySelector('[data-testid=align-button]')?.textContent;
  if (label && labels[labels.length - 1] !== label) labels.push(label);
});
watch.observe(host, { subtree: true, childList: true, characterData: true });
let t0 = performance.now();
button.click();
const list = await waitFor(() => host.querySelector('[data-testid=timed-lines]'), 150_000);
figure('align button to timed lines ms (separation, stems, alignment)', Math.round(performance.now() - t0));
watch.disconnect();
figure('align button labels', labels);
check('the button showed the separation and alignment stages', labels.includes('Separating vocals…') && labels.includes('Aligning lyrics…'), labels);
check('the panel switched to the timed lines by itself', !!list
  && host.querySelector('button[aria-pressed=true]')?.textContent === 'Timed lines');
const aligned = now();
check('the lines were aligned on the separated vocals', aligned.lines.length === 3 && aligned.alignSource === 'vocals' && !!aligned.stems,
  { lines: aligned.lines.length, source: aligned.alignSource });
check('the success notification names the lines', document.body.textContent.includes('Aligned 3 lines'));
const firsts = (lines) => lines.map((l) => l.words[0]?.start ?? NaN);
const truth = [0, 1, 2].map((line) => expected.find((w) => w.line === line).start);
const off = firsts(aligned.lines).map((s, i) => Math.abs(s - truth[i]));
figure('line starts: aligned, true (s)', [firsts(aligned.lines).map((s) => Number(s.toFixed(2))), truth]);
check('every line starts within 0.3 s of its true time', off.every((d) => d <= 0.3), off);
const rows = [...host.querySelectorAll('[data-testid=lyric-row]')];
check('one row per line, with its time and number', rows.length === 3 && /^0:0\d\.01/.test(rows[0].textContent), rows.map((r) => r.textContent));
check('with stems every row has its vocal mute toggle', rows.every((r) => r.querySelector('button[aria-label="Mute vocals on this line"]')));

// --- A line edit: spread over the old range, then re-aligned.
const before = steps();
const old = aligned.lines[1];
const input = host.querySelector('input[aria-label="Line 2"]');
// The same words with the last two joined: the text changes, the voice does not.
const edited = 'ភ្លៀង ធ្លាក់ យប់នេះ';
input.focus();
type(input, edited);
t0 = performance.now();
key(input, 'Enter');
await waitFor(() => steps() === before + 2 && ui.store.get(E.aligning) === null, 120_000);
figure('line re-alignment ms', Math.round(performance.now() - t0));
const line = now().lines[1];
check('the edited line keeps its id and reads the new text', line.id === old.id && line.words.map((w) => w.text).join('').trim() === edited,
  line.words.map((w) => w.text));
check('the lyrics text is rebuilt from the lines', now().lyrics.split('\n')[1] === edited, now().lyrics);
check('the edit and the re-alignment are two undo steps', steps() === before + 2, steps() - before);
// Evenly spread over the old range, by characters, as the edit alone leaves it.
const span = [old.words[0].start, old.words[old.words.length - 1].end];
const spread = line.words.reduce((acc, w) => {
  const at = acc.length ? acc[acc.length - 1].end : span[0];
  return [...acc, { start: at, end: at + (span[1] - span[0]) * w.text.length / edited.length }];
}, []);
const moved = Math.max(...line.words.map((w, i) => Math.abs(w.start - spread[i].start)));
const spoken = expected.filter((x) => x.line === 1);
const ends = [line.words[0].start - spoken[0].start, line.words[line.words.length - 1].end - spoken[spoken.length - 1].end];
figure('re-aligned line: start and end errors (s), largest move from the even spread (s)', [...ends, moved].map((d) => Number(d.toFixed(3))));
check('the line was re-aligned, not only spread', moved > 0.02 || line.words.length !== spread.length, { moved });
check('the re-aligned line starts and ends within 0.3 s of its true times', ends.every((d) => Math.abs(d) <= 0.3), ends);
check('the input shows the new text', host.querySelector('input[aria-label="Line 2"]').value === edited);

// --- Romanized lines on: every word's Latin form from the real romanizer.
E.edit((p) => ({ ...p, style: { ...p.style, text: { ...p.style.text, roman: true } } }), null, ui.store);
const romanInputs = await waitFor(() => {
  const found = [...host.querySelectorAll('input[aria-label^="Romanized line"]')];
  return found.length === 3 ? found : null;
});
check('each row shows its romanized input, waiting for the romanizer', romanInputs?.every((i) => i.placeholder === 'Romanizing…'),
  romanInputs?.map((i) => i.placeholder));
t0 = performance.now();
const fill = await P.fillRoman(now().lines, P.NativeBridge.romanizeWords);
figure('romanize ms', Math.round(performance.now() - t0));
E.replaceProject((p) => ({ ...p, lines: fill(p.lines) }), ui.store);
await waitFor(() => romanInputs.every((i) => i.value.length > 0), 20000);
const romans = romanInputs.map((i) => i.value);
figure('romanized rows', romans);
check('every Khmer word has a Latin romanization', now().lines.every((l) => l.words.every((w) => !P.hasKhmer(w.text)
  || (w.roman && !P.hasKhmer(w.roman) && /[a-z]/i.test(w.roman)))), now().lines.map((l) => l.words.map((w) => w.roman)));
check('the rows show them with the placeholder "Romanized text"', romans.every((r) => /[a-z]/i.test(r) && !P.hasKhmer(r))
  && romanInputs.every((i) => i.placeholder === 'Romanized text'), romans);
// A typed romanization spreads over the line's Khmer words.
const third = romanInputs[2];
third.focus();
type(third, 'pka rik saat');
key(third, 'Enter');
await waitFor(() => now().lines[2].words.some((w) => w.roman === 'pka'), 10000);
check('a typed romanization goes word by word', JSON.stringify(now().lines[2].words.filter((w) => P.hasKhmer(w.text)).map((w) => w.roman))
  === JSON.stringify(['pka', 'rik', 'saat']), now().lines[2].words.map((w) => w.roman));

// The panels stay on screen for the window's screenshot.
ui.store.set(E.selectedLineId, now().lines[0].id);
ui.store.set(E.activeLineId, now().lines[1].id);
await sleep(300);
