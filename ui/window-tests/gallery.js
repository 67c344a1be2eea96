// The template gallery in the real window: the 28 built-in thumbnails drawn
// by the real renderer with the Khmer sample lines (timed from the first
// view of the Themes tab), a contact sheet and a few thumbnails at full
// size, applying a template and saving the current look as a template;
// then the same gallery inside the editor page, from the cache, applying a
// template to the live preview in one undo step.
const L = await lab('gallery');
const waitFor = async (find, ms = 20000) => {
  for (let t = 0; t < ms; t += 25) {
    const found = find();
    if (found) return found;
    await sleep(25);
  }
  return null;
};
const type = (input, text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
};
const loaded = (img) => new Promise((resolve) => {
  if (img.complete && img.naturalWidth) resolve(img);
  else img.addEventListener('load', () => resolve(img), { once: true });
});
const image = (src) => loaded(Object.assign(new Image(), { src }));

const host = document.createElement('div');
host.style.cssText = 'position:fixed;inset:0 auto 0 0;width:340px;z-index:40;background:#121212';
document.body.append(host);
const ui = await L.mount(host, L.sampleProject({ name: 'Gallery song' }));
const tab = await waitFor(() => [...host.querySelectorAll('[role=tab]')].find((t) => t.textContent === 'Themes'));

// From the first view of the tab until every built-in card shows its picture.
const thumbs = () => [...host.querySelectorAll('[data-testid="builtin-templates"] [data-testid="template-thumbnail"]')];
const started = performance.now();
tab.click();
let first = null;
const all = await waitFor(() => {
  const shown = thumbs().filter((i) => i.complete && i.naturalWidth);
  if (shown.length && first === null) first = performance.now() - started;
  return shown.length === 28 ? shown : null;
}, 90000);
figure('first thumbnail shown after (ms)', first === null ? null : Math.round(first));
figure('28 thumbnails drawn, from the Themes tab to the last picture (ms)', Math.round(performance.now() - started));
check('all 28 built-in cards show a 640 × 360 JPEG thumbnail',
  all?.every((i) => i.src.startsWith('data:image/jpeg;base64,') && i.naturalWidth === 640 && i.naturalHeight === 360), all?.length);
check('each of the 28 was drawn once', L.pageThumbnails.drawn() === 28, L.pageThumbnails.drawn());

// One drawing once the faces are in: renderer and JPEG encoding (median of 5, Blue Story and Karaoke Box).
const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const [id, video] of [['builtin:blue-story', false], ['builtin:karaoke-box', true]]) {
  const style = L.BUILTIN_TEMPLATES.find((t) => t.id === id).style;
  const times = [];
  for (let i = 0; i < 5; i++) {
    const t0 = performance.now();
    L.drawThumbnail(style, video);
    times.push(performance.now() - t0);
  }
  figure(`one ${id.slice(8)} thumbnail, drawn and encoded (ms, median of 5)`, Math.round(median(times)));
}

// All 28 again with their faces loaded: what the drawing itself costs.
const again = performance.now();
for (const t of L.BUILTIN_TEMPLATES) L.drawThumbnail(t.style, L.isVideoTemplate(t));
figure('28 thumbnails drawn again, faces loaded (ms)', Math.round(performance.now() - again));

// Each template's lyric face is loaded: the thumbnails drew Khmer in it, not in a fallback.
const faces = {};
for (const t of L.BUILTIN_TEMPLATES) {
  const font = `${t.style.text.weight} 40px "${t.style.text.font}"`;
  faces[t.style.text.font] = document.fonts.check(font, 'ផ្កាយ');
}
check('every lyric family of the templates is loaded for Khmer', Object.values(faces).every(Boolean), faces);

// A contact sheet of all 28, labelled, and a few at full size.
const cards = [...host.querySelectorAll('[data-testid="builtin-templates"] [data-testid="template-card"]')];
const W = 400, H = 225, LABEL = 26, COLS = 4;
const sheet = document.createElement('canvas');
sheet.width = COLS * W;
sheet.height = Math.ceil(cards.length / COLS) * (H + LABEL);
const ctx = sheet.getContext('2d');
ctx.fillStyle = '#121212';
ctx.fillRect(0, 0, sheet.width, sheet.height);
ctx.font = '600 15px sans-serif';
for (const [i, c] of cards.entries()) {
  const x = (i % COLS) * W, y = Math.floor(i / COLS) * (H + LABEL);
  ctx.drawImage(await loaded(c.querySelector('img')), x + 2, y + 2, W - 4, H - 4);
  const t = L.BUILTIN_TEMPLATES[i];
  ctx.fillStyle = '#f2f2f2';
  ctx.fillText(`${t.name}${L.isVideoTemplate(t) ? '  (video)' : ''}`, x + 6, y + H + 17);
}
await artifact('gallery-sheet.png', sheet);
const full = async (id) => {
  const img = await image(host.querySelector(`[data-template-id="${id}"] img`).src);
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  c.getContext('2d').drawImage(img, 0, 0);
  await artifact(`gallery-${id.replace('builtin:', '')}.png`, c);
};
for (const id of ['builtin:blue-story', 'builtin:karaoke-box', 'builtin:vcd-romanized', 'builtin:pop']) await full(id);
await artifact('gallery-dusk.png', L.duskFrame());

// The dusk's lights are blurred: no hard edge across a light's rim.
const dusk = L.duskFrame().getContext('2d');
const row = dusk.getImageData(0, 420 + ((53 * 7) % 110), 960, 1).data;
let steepest = 0;
for (let x = 4; x < 960 * 4; x += 4) steepest = Math.max(steepest, Math.abs(row[x] - row[x - 4]));
check('the dusk frame\'s lights are blurred (no step above 12 levels along a row)', steepest <= 12, steepest);

// Applying a template: one undo step, the card marked.
const cardOf = (id) => host.querySelector(`[data-template-id="${id}"]`);
cardOf('builtin:aurora').querySelector('button').click();
await waitFor(() => cardOf('builtin:aurora').dataset.selected === 'true');
check('a click on Aurora applies it in one undo step', ui.project().templateId === 'builtin:aurora' && ui.steps() === 1,
  { templateId: ui.project().templateId, steps: ui.steps() });
check('the save button says there are unsaved changes', !!host.querySelector('button[aria-label="Save  Ctrl+S (unsaved changes)"]'));

// Save current: a card at the end of "My templates" with Aurora's own picture.
[...host.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Save current').click();
const field = await waitFor(() => document.querySelector('input[placeholder="Template name"]'));
check('the name field has the focus', document.activeElement === field);
type(field, '   ');
const saveButton = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Save template');
await sleep(50);
check('a name of spaces keeps Save template disabled', saveButton.disabled);
type(field, 'Dawn glow');
await waitFor(() => !saveButton.disabled);
saveButton.click();
const mine = await waitFor(() => host.querySelector('[data-testid="my-templates"] [data-testid="template-thumbnail"]'), 30000);
if (mine) await loaded(mine);
check('the saved template shows under My templates with Aurora\'s thumbnail',
  mine?.src === cardOf('builtin:aurora').querySelector('img').src, ui.userTemplates().map((t) => t.name));
check('the saved template is the project\'s template, and no picture was drawn again',
  ui.project().templateId === ui.userTemplates().at(-1)?.id && L.pageThumbnails.drawn() === 28, L.pageThumbnails.drawn());
const toast = await waitFor(() => [...document.querySelectorAll('[data-sonner-toast]')].find((t) => t.textContent.includes('Saved “Dawn glow”')));
check('the notification names the template', !!toast);

// A video template over the dusk frame stays applied for the window's screenshot.
cardOf('builtin:karaoke-box').querySelector('button').click();
await waitFor(() => cardOf('builtin:karaoke-box').dataset.selected === 'true');
check('Karaoke Box applied', ui.project().templateId === 'builtin:karaoke-box');
ui.unmount();
host.remove();

// Inside the editor page: the Themes tab shows every picture at once from
// the page's cache, and a card applies its look to the live preview.
const Ed = await lab('editor');
const id = await Ed.storeProject({ name: 'Gallery in the editor', templateId: 'builtin:blue-story' }, 8);
location.hash = '#/project/' + id;
const editorReady = await waitFor(() => document.querySelector('[data-testid="editor"][data-ready]'), 20000);
check('the editor page opens', !!editorReady);
const label = () => document.querySelector('[data-testid="preview-template"]')?.textContent;
await waitFor(() => label() === 'Blue Story', 20000);
const pageTab = await waitFor(() => [...document.querySelectorAll('[data-testid="sidebar"] [role=tab]')].find((t) => t.textContent === 'Themes'));
const again0 = performance.now();
pageTab.click();
const pageThumbs = await waitFor(() => {
  const imgs = [...document.querySelectorAll('[data-testid="sidebar"] [data-testid="builtin-templates"] [data-testid="template-thumbnail"]')];
  return imgs.length === 28 ? imgs : null;
}, 20000);
figure('the Themes tab again, in the editor page: 28 pictures after (ms)', Math.round(performance.now() - again0));
// Once more after a second, away and back, with the page's opening work done.
await sleep(1000);
const tabNamed = (name) => [...document.querySelectorAll('[data-testid="sidebar"] [role=tab]')].find((t) => t.textContent === name);
tabNamed('Lyrics').click();
await waitFor(() => !document.querySelector('[data-testid="sidebar"] [data-testid="builtin-templates"]'), 20000);
const again1 = performance.now();
tabNamed('Themes').click();
await waitFor(() => document.querySelectorAll('[data-testid="sidebar"] [data-testid="builtin-templates"] [data-testid="template-thumbnail"]').length === 28, 20000);
figure('the Themes tab a third time, page settled: 28 pictures after (ms)', Math.round(performance.now() - again1));
check('in the editor page the 28 pictures come from the cache, none drawn again',
  !!pageThumbs && L.pageThumbnails.drawn() === 28, L.pageThumbnails.drawn());
document.querySelector('[data-testid="sidebar"] [data-template-id="builtin:noir"] button').click();
check('a click on Noir shows in the preview\'s label', !!(await waitFor(() => label() === 'Noir', 20000)), label());
const undoButton = document.querySelector('[data-testid="sidebar"] button[aria-label="Undo  Ctrl+Z"]');
undoButton.click();
check('one undo brings Blue Story back', !!(await waitFor(() => label() === 'Blue Story', 20000)), label());
document.querySelector('[data-testid="sidebar"] button[aria-label="Redo  Shift+Ctrl+Z"]').click();
await waitFor(() => label() === 'Noir', 20000);
await sleep(500);
