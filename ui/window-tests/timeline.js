// The timeline in the real window: the panel over a real (silent) audio
// element on the playback clock; a word dragged is one undo step and a click
// on it seeks; a line's title strip reads the line's text; the left edge of a
// word overlapped by the line before it (as imported timings can be) follows
// the pointer instead of throwing the word past its end; Left and Shift+Left
// seek; Ctrl+wheel zooms around the pointer, also over two steps within one
// frame; on the vocals lane a short sweep seeks, a longer one mutes, a resized
// range merges with its neighbour on release and Delete removes it.
// Screenshot: timeline-overlap.png (the dragged word and its line).
// A step that must not fail: its message becomes a failed check (this engine's stacks leave it out).
const must = (what, promise) => promise.catch((err) => {
  check(`${what} does not fail`, false, String((err && err.message) || err));
  throw err;
});
// Seen twice under load: the script ran before the page's main module had set up the lab.
for (let i = 0; i < 100 && !window.__vnkLab; i++) await sleep(50);
const L = await must('loading the editor modules', lab('editor'));
const E = L.editor;
const frames = (n = 2) => new Promise((resolve) => {
  const step = (k) => (k ? requestAnimationFrame(() => step(k - 1)) : resolve());
  step(n);
});
const project = {
  id: 'win-timeline', name: 'Timeline', mode: 'audio', mediaId: 'm', mediaName: 'song.wav', duration: 30,
  createdAt: 1, updatedAt: 1,
  stems: { instrumental: 'i', vocals: 'v' },
  vocals: { level: 0, mutes: [{ start: 12, end: 13 }] },
  lines: [
    { id: 'a', words: [{ text: 'ខ្ញុំ', start: 1, end: 1.5 }, { text: 'ស្រឡាញ់', start: 2, end: 3 }] },
    { id: 'b', words: [{ text: 'អ្នក។', start: 5, end: 7 }] },
    // Imported timings: listed after "b" (which ends its sentence), starting inside it.
    { id: 'c', words: [{ text: 'ភ្លៀង', start: 5.2, end: 5.9 }, { text: 'ធ្លាក់ ', start: 5.9, end: 6.6 }, { text: 'ណាស់', start: 6.6, end: 6.9 }] },
  ],
};
const peaks = new Float32Array(3000).map((_, i) => 0.2 + 0.7 * Math.abs(Math.sin(i / 37)));
// Vocals: a 16 kHz tone that swells every two seconds.
const vocalsPcm = new Float32Array(16000 * 30).map((_, i) => Math.sin(i / 5) * Math.abs(Math.sin((Math.PI * i) / 32000)));
const t = await must('showing the timeline', L.mountTimeline(project, { peaks, vocalsPcm }));
const { store, clock } = t;
await frames(3);
const current = () => store.get(E.currentProject);
const undoSteps = () => store.get(E.history).past.length;
const near = (a, b, eps = 0.01) => Math.abs(a - b) < eps;
const pointer = (target, type, x, y) => target.dispatchEvent(new PointerEvent(type, {
  clientX: x, clientY: y, button: 0, buttons: type === 'pointerup' ? 0 : 1, pointerId: 7, pointerType: 'mouse',
  isPrimary: true, bubbles: true, cancelable: true, composed: true,
}));
// A press on `el` at (x, y), moves by dx in steps, and the release.
async function drag(el, x, y, dx) {
  pointer(el, 'pointerdown', x, y);
  const steps = Math.max(1, Math.round(Math.abs(dx) / 5));
  for (let k = 1; k <= steps; k++) pointer(el, 'pointermove', x + (dx * k) / steps, y);
  pointer(el, 'pointerup', x + dx, y);
  await frames();
}
const centre = (el) => {
  const r = el.getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
};

check('the silent song loads in this engine', near(clock.duration(), 30, 0.05), clock.duration());
const word = () => document.querySelector('[data-testid="timeline-word"][data-line="a"][data-index="1"]');
check('a 1 s word at 80 px/s is 78 px wide', near(word().getBoundingClientRect().width, 78, 1), word().getBoundingClientRect().width);

// --- A word drag is one undo step.
{
  const [x, y] = centre(word());
  await drag(word(), x, y, 40);
  const spans = current().lines[0].words.map((w) => [w.start, w.end]);
  check('the word moved by 0.5 s', JSON.stringify(spans) === '[[1,1.5],[2.5,3.5]]', spans);
  check('the drag is one undo step', undoSteps() === 1, undoSteps());
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true, cancelable: true }));
  check('Ctrl+Z puts the word back', current().lines[0].words[1].start === 2 && undoSteps() === 0, current().lines[0].words[1]);
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Z', ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true }));
  check('Ctrl+Shift+Z moves it again', current().lines[0].words[1].start === 2.5, current().lines[0].words[1]);
  await frames();
  const [cx, cy] = centre(word());
  await drag(word(), cx, cy, 0);
  check('a click on the word seeks to its start and leaves no step', near(clock.time(), 2.5) && undoSteps() === 1, [clock.time(), undoSteps()]);
}

// --- A line's title strip reads its text: words carry their own spacing.
{
  const titles = [...document.querySelectorAll('[data-testid="timeline-line-title"]')].map((e) => e.textContent);
  check('the title strips read the lines\' texts, with no space the words do not carry', JSON.stringify(titles) === JSON.stringify(['ខ្ញុំស្រឡាញ់', 'អ្នក។', 'ភ្លៀងធ្លាក់ ណាស់']), titles);
}

// --- The left edge of a word that starts inside the line before it follows the pointer.
{
  const first = () => document.querySelector('[data-testid="timeline-word"][data-line="c"][data-index="0"]');
  const block = () => document.querySelector('[data-testid="timeline-line"][data-line="c"]');
  const left = document.querySelector('[data-testid="timeline"]').getBoundingClientRect().left;
  const steps = undoSteps();
  const edge = first().querySelector('[data-part="start"]').getBoundingClientRect();
  await drag(first().querySelector('[data-part="start"]'), edge.left + 2, edge.top + edge.height / 2, 16);
  const w = current().lines[2].words[0];
  check('the word\'s start moved with the pointer, by 0.2 s', near(w.start, 5.4) && near(w.end, 5.9), w);
  check('the word keeps its length less the move (it never turns inside out)', w.end - w.start >= 0.03, w);
  check('the line stays where it was, from 5.4 s', near(current().lines[2].words[0].start, 5.4) && near((block().getBoundingClientRect().left - left) / 80, 5.4, 0.02),
    (block().getBoundingClientRect().left - left) / 80);
  check('the word\'s block is as wide as its 0.5 s', near(first().getBoundingClientRect().width, 0.5 * 80 - 2, 1.5), first().getBoundingClientRect().width);
  check('the edge drag is one undo step', undoSteps() === steps + 1, undoSteps());
  await screenshot('timeline-overlap.png');
}

// --- Keys on the timeline seek.
{
  const view = document.querySelector('[data-testid="timeline"]');
  clock.seek(10);
  view.focus();
  view.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', bubbles: true, cancelable: true }));
  check('Left in the timeline seeks 1 s back', near(clock.time(), 9), clock.time());
  view.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', shiftKey: true, bubbles: true, cancelable: true }));
  check('Shift+Left seeks 5 s back', near(clock.time(), 4), clock.time());
  await frames(3);
  const pill = document.querySelector('[data-testid="timeline-playhead-time"]').textContent;
  check('the playhead shows the clock\'s time', pill === '0:04.00', pill);
}

// --- Ctrl+wheel zooms around the pointer.
{
  const view = document.querySelector('[data-testid="timeline"]');
  const left = view.getBoundingClientRect().left;
  const ax = left + 300;
  const under = () => (ax - left + view.scrollLeft) / store.get(E.timelineZoom);
  view.scrollLeft = 100;
  await frames();
  const before = under();
  view.dispatchEvent(new WheelEvent('wheel', { deltaY: -100, ctrlKey: true, clientX: ax, clientY: view.getBoundingClientRect().top + 60, bubbles: true, cancelable: true }));
  await frames(3);
  const zoom = store.get(E.timelineZoom);
  check('Ctrl+wheel zooms by e^(0.01 × 100)', near(zoom, 80 * Math.E), zoom);
  check('the time under the pointer stays', near(under(), before, 0.02), [before, under()]);
  for (let k = 0; k < 10; k++) view.dispatchEvent(new WheelEvent('wheel', { deltaY: -500, ctrlKey: true, clientX: ax, bubbles: true, cancelable: true }));
  await frames(3);
  check('the zoom stops at 600', store.get(E.timelineZoom) === 600, store.get(E.timelineZoom));
  // Two steps within one frame: the second builds on the scroll the first is about to make.
  store.set(E.timelineZoom, 80);
  await frames(2);
  view.scrollLeft = 1200;
  await frames(2);
  const pinned = under();
  for (let k = 0; k < 2; k++) view.dispatchEvent(new WheelEvent('wheel', { deltaY: -10, ctrlKey: true, clientX: ax, bubbles: true, cancelable: true }));
  await frames(3);
  check('two wheel steps before a frame keep the time under the pointer (18.75 s)', near(pinned, 18.75) && near(under(), pinned, 0.02)
    && near(store.get(E.timelineZoom), 80 * Math.exp(0.2)),
    { before: pinned, after: under(), zoom: store.get(E.timelineZoom) });
  view.dispatchEvent(new WheelEvent('wheel', { deltaY: 800, ctrlKey: true, clientX: ax, bubbles: true, cancelable: true }));
  await frames(3);
  await artifact('timeline-zoomed.png', document.querySelector('[data-testid="timeline"] canvas'));
  store.set(E.timelineZoom, 80);
  view.scrollLeft = 0;
  await frames(3);
}

// --- The vocals lane.
{
  const lane = document.querySelector('[data-testid="timeline-vocals"]');
  const r = lane.getBoundingClientRect();
  const view = document.querySelector('[data-testid="timeline"]');
  // The view from 11 s, so the sweeps below happen where the user sees them.
  view.scrollLeft = 11 * 80;
  await frames(2);
  const x0 = view.getBoundingClientRect().left;
  const y = r.top + r.height / 2;
  const at = (s) => x0 + s * 80 - view.scrollLeft;
  const steps = undoSteps();
  await drag(lane, at(20), y, 4);
  check('a 0.05 s sweep seeks instead of muting', near(clock.time(), 20.05, 0.02) && current().vocals.mutes.length === 1, [clock.time(), current().vocals.mutes]);
  await drag(lane, at(16), y, 160);
  const p = current();
  check('a 2 s sweep mutes that range', JSON.stringify(p.vocals.mutes) === JSON.stringify([{ start: 12, end: 13 }, { start: 16, end: 18 }]), p.vocals.mutes);
  check('muting switches to the stems with the vocals on at 100%', p.audioTrack === 'instrumental' && p.vocals.level === 1, [p.audioTrack, p.vocals.level]);
  check('the sweep is one undo step', undoSteps() === steps + 1, undoSteps());
  await frames(2);
  const first = document.querySelectorAll('[data-testid="timeline-mute"]')[0];
  const fr = first.getBoundingClientRect();
  await drag(first.querySelector('[data-part="end"]'), fr.right - 2, fr.top + fr.height / 2, 3.5 * 80);
  check('a range resized over its neighbour merges with it on release', JSON.stringify(current().vocals.mutes) === JSON.stringify([{ start: 12, end: 18 }]), current().vocals.mutes);
  check('the resize is one undo step', undoSteps() === steps + 2, undoSteps());
  await artifact('timeline-vocals.png', document.querySelector('[data-testid="timeline"] canvas'));
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Delete', bubbles: true, cancelable: true }));
  check('Delete removes the selected range', current().vocals.mutes.length === 0 && undoSteps() === steps + 3, current().vocals.mutes);
}

// --- Space asks the real song element to play, and pauses it. A script's key
// event is no user gesture, and this engine refuses sound without one, so the
// outcome is a figure here (real presses play; Chromium's check plays for real).
{
  clock.seek(1);
  const asked = [];
  const play = t.media.play.bind(t.media);
  t.media.play = () => {
    const started = play();
    asked.push(started.then(() => 'played', (err) => `${err && err.name}`));
    return started;
  };
  window.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true }));
  check('Space asks the song to play', asked.length === 1, asked.length);
  figure('playing the song from a script\'s Space', asked.length ? await asked[0] : 'not asked');
  t.media.pause();
  await sleep(100);
  await frames(2);
  const shown = document.querySelector('[data-testid="transport-time"]').textContent;
  check('paused, the transport shows the clock\'s time', clock.paused && !store.get(E.playing) && shown === L.formatTime(clock.time()), [clock.paused, shown, clock.time()]);
  delete t.media.play;
}

// --- The meter reads "-∞" while paused, and the canvas drew the ruler and waveform.
{
  const canvas = document.querySelector('[data-testid="timeline"] canvas');
  const ctx = canvas.getContext('2d');
  const data = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
  let green = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i + 1] > 150 && data[i] < 60 && data[i + 2] > 100) green++;
  let blue = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i + 2] > 200 && data[i] > 90 && data[i] < 130) blue++;
  check('the audio lane shows its waveform', green > 2000, green);
  check('the vocals lane shows the vocals\' waveform', blue > 2000, blue);
  await artifact('timeline-canvas.png', canvas);
}
// Left shown for the window's screenshot.
void t;
