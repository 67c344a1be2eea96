// The inspector in the real window: every worded choice shows its whole label
// at the editor's width, a keyboard step on a slider is one undo step, and the
// font picker lists the computer's families, loads the chosen row's preview
// face through the native side, and sets the lyric font.
const L = await lab('inspector');
{
  // WebKit's faces and scroll bar, at the editor's column width, with every row shown.
  const wide = await L.mountInspector({ width: L.EDITOR_WIDTH, every: true });
  await document.fonts.ready;
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const labels = [...wide.element.querySelectorAll('[role=group] > button > span')].map((s) => s.textContent);
  check('the worded choices are drawn: Place, the romanized type, the fills',
    ['Top', 'Middle', 'Bottom', 'Regular', 'Italic', 'Palette', 'Solid', 'Lyrics'].every((l) => labels.includes(l)), labels);
  check('at the editor\'s width no choice label is cut', L.cutLabels(wide.element).length === 0, L.cutLabels(wide.element));
  const place = [...wide.element.querySelectorAll('[role=group]')].find((g) => g.textContent.includes('Middle'));
  place.scrollIntoView({ block: 'center' });
  await screenshot('inspector-place.png');
  wide.unmount();
}
const ui = await L.mountInspector();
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
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
};
const key = (el, k) => el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));

check('the computer lists installed families', ui.installed.includes('Khmer OS Muol'), ui.installed.slice(0, 8));

const spacing = await waitFor(() => ui.element.querySelector('input[aria-label="Spacing"]'));
check('the Spacing slider shows a multiplier', spacing?.value === '1.80×', spacing?.value);
// One press is one committed change: one undo step.
key(spacing, 'ArrowUp');
await waitFor(() => ui.steps() > 0, 10000);
check('a step of Spacing makes 1.85 in one undo step', ui.style().text.lineHeight === 1.85 && ui.steps() === 1,
  { lineHeight: ui.style().text.lineHeight, steps: ui.steps() });
check('the change detaches the project from its template', ui.templateId() === null, ui.templateId());
await waitFor(() => spacing.value === '1.85×', 10000);
check('the slider shows the new value', spacing.value === '1.85×', spacing.value);

const button = ui.element.querySelector('button[aria-label="Lyrics font"]');
button.click();
const list = await waitFor(() => document.querySelector('[role=listbox]'));
check('the picker opens on its web families', list?.querySelector('[role=option]')?.textContent.startsWith('Kantumruy Pro'),
  list?.querySelector('[role=option]')?.textContent);
const search = document.querySelector('input[placeholder="Search fonts"]');
check('the search field has the focus', document.activeElement === search);
type(search, 'khmer os muol');
const options = await waitFor(() => {
  const names = [...document.querySelectorAll('[role=listbox] [role=option]')].map((o) => o.textContent);
  return names.length && names.every((n) => n.startsWith('Khmer OS Muol')) ? names : null;
});
check('the search leaves only the matching installed families', options?.length >= 1, options);
const row = await waitFor(() => document.querySelector('[role=option][data-face="vnk-preview-Khmer OS Muol"]'));
check('the row switches to its preview face', !!row);
const face = [...document.fonts].find((f) => f.family.replace(/"/g, '') === 'vnk-preview-Khmer OS Muol');
check('the preview face is loaded', face?.status === 'loaded', face?.status);

// The preview face beside the interface face, as the row draws it.
const canvas = document.createElement('canvas');
canvas.width = 480;
canvas.height = 140;
const ctx = canvas.getContext('2d');
ctx.fillStyle = '#1a1a1a';
ctx.fillRect(0, 0, canvas.width, canvas.height);
ctx.fillStyle = '#f2f2f2';
ctx.font = '36px "vnk-preview-Khmer OS Muol"';
ctx.fillText('Aa ក ខ Muol', 16, 56);
const muol = ctx.measureText('ក ខ').width;
ctx.font = '36px sans-serif';
ctx.fillText('Aa ក ខ sans', 16, 116);
const plain = ctx.measureText('ក ខ').width;
check('the preview face draws Khmer differently from the fallback', Math.abs(muol - plain) > 1, { muol, plain });
await artifact('inspector-font-preview.png', canvas);

row?.click();
await waitFor(() => !document.querySelector('[role=listbox]'));
check('choosing the row sets the lyric font and closes the list',
  ui.style().text.font === 'Khmer OS Muol' && !document.querySelector('[role=listbox]'), ui.style().text.font);
check('the button shows the chosen family', button.textContent === 'Khmer OS Muol', button.textContent);
// The inspector stays in the window for its screenshot.
