// The editor's layout where a user first meets it: the "Aligned N lines"
// toast after the automatic alignment stays at the bottom centre but above
// the timeline (which it once covered), also after the timeline is made
// taller; and the Themes tab's category chips sit on one row within the
// sidebar (the last one once wrapped onto a second line).
// Screenshots: editor-polish-toast.png, editor-polish-themes.png.
// vnk-test-timeout: 360
const lyrics = new TextDecoder().decode(await fixture('lyrics.txt'));
await createProject('song.wav', 'audio/wav', lyrics);
const bottom = await waitFor('the editor', () => byTestId('editor-bottom'), 20000);
const box = (e) => e.getBoundingClientRect();
const toasts = () => [...document.querySelectorAll('[data-sonner-toast]')];
const aligned = await waitFor('the alignment\'s toast', () => toasts().find((t) => /^Aligned \d+ lines/.test(t.textContent)), 300000);
// Its entrance slides it up: read it once it has come to rest (on a slow
// machine the slide takes longer than its nominal 400 ms). A toast on its way
// out slides down again, so a box read after its time is up says nothing of
// where toasts rest; the toaster's own edge (where the front toast's bottom
// sits) says that always.
const atRest = async (e) => {
  let last = '';
  for (let waited = 0; waited < 10000 && e.dataset.removed !== 'true'; waited += 250) {
    const now = JSON.stringify(box(e).toJSON());
    if (now === last && e.dataset.mounted === 'true') return box(e);
    last = now;
    await sleep(250);
  }
  return null;
};
const rest = await atRest(aligned);
const toaster = aligned.closest('[data-sonner-toaster]');
const centred = (b) => Math.abs((b.left + b.right) / 2 - innerWidth / 2) <= 2;
const clear = (b) => b.bottom <= box(bottom).top - 8 && centred(b);
check('the toast is centred above the timeline, not over its lanes', clear(box(toaster)) && (rest === null || clear(rest)),
  { toaster: box(toaster).toJSON(), toast: rest?.toJSON() ?? 'gone before it came to rest', timelineTop: box(bottom).top, window: innerWidth });
await screenshot('editor-polish-toast.png');

// A taller timeline: toasts rise with it (what the toaster's offset reads).
const divider = byTestId('editor-divider');
const y = box(divider).top;
const at = (dy) => ({ clientX: 700, clientY: y + dy, button: 0, buttons: 1, pointerId: 1, bubbles: true });
divider.dispatchEvent(new PointerEvent('pointerdown', at(0)));
divider.dispatchEvent(new PointerEvent('pointermove', at(-120)));
divider.dispatchEvent(new PointerEvent('pointerup', at(-120)));
await waitFor('the taller timeline', () => box(bottom).top < y - 100);
const lift = () => getComputedStyle(document.documentElement).getPropertyValue('--toast-bottom').trim();
check('with a taller timeline toasts keep 16 px above it', Math.abs(parseFloat(lift()) - (innerHeight - box(bottom).top + 16)) <= 1,
  { lift: lift(), timelineTop: box(bottom).top, window: innerHeight });

// The Themes tab: six chips on one row, each whole within the sidebar.
press(byRole('tab', 'Themes')[0]);
const group = await waitFor('the category chips', () => document.querySelector('[role=group][aria-label=Categories]'));
await sleep(200);
const chips = [...group.querySelectorAll('button')];
const row = box(group);
check('the chips keep their labels', JSON.stringify(chips.map((c) => c.textContent)) === '["All","Visualizer","Minimal","Cinematic","Social","Video"]',
  chips.map((c) => c.textContent));
check('the chips sit on one row, each whole within the row', chips.every((c) => box(c).top === box(chips[0]).top
  && box(c).left >= row.left && box(c).right <= row.right && box(c).right <= box(byTestId('sidebar')).right),
  { row: row.toJSON(), chips: chips.map((c) => [Math.round(box(c).left), Math.round(box(c).top), Math.round(box(c).right)]) });
check('the row has nothing hidden to scroll to', group.scrollWidth <= group.clientWidth, [group.scrollWidth, group.clientWidth]);
await screenshot('editor-polish-themes.png');

// Elsewhere toasts sit at the window's bottom again.
location.hash = '#/';
await waitFor('the home screen', () => byTestId('composer'), 20000);
check('off the editor the lift is gone', lift() === '', lift());
