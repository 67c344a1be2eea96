// The home screen in the real window: a dropped song becomes a project
// whose name the window's title shows; a music video is taken as one; a
// video without sound is refused and leaves nothing behind.
const app = await lab('app');
const store = app.projectStore();
const waitFor = async (what, test, tries = 600) => {
  for (let i = 0; i < tries; i++) {
    const v = await test();
    if (v) return v;
    await sleep(50);
  }
  throw new Error('gave up waiting for ' + what);
};
const shellTitle = async () => {
  const r = await fetch('/_ipc/shell/window.title', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' });
  return r.json();
};
const el = (id) => document.querySelector(`[data-testid="${id}"]`);
const drop = async (name, type) => {
  const dt = new DataTransfer();
  dt.items.add(new File([await fixture(name)], name, { type }));
  el('home').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
};
const goHome = async () => {
  location.hash = '#/';
  await waitFor('the home screen', () => el('home'));
};
const typeLyrics = (text) => {
  const field = document.querySelector('textarea[aria-label="Lyrics"]');
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
};
const toasts = () => [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent);

await goHome();
check('the home title', (await waitFor('title', async () => (await shellTitle()) === 'Vornaki'))) ;

// A video without sound: refused, nothing attached, nothing stored.
await drop('silent.mp4', 'video/mp4');
await waitFor('the refusal', () => toasts().some((t) => t.includes('This file has no audio track')));
check('a video without sound attaches nothing', el('composer-file') === null);
check('a video without sound stores nothing', (await store.listProjects()).length === 0);

// A music video with sound is taken as a video.
await drop('clip.mp4', 'video/mp4');
await waitFor('the video', () => el('composer-file')?.textContent.includes('clip.mp4'));
check('a video with sound is a video', el('composer-file').textContent.includes('Video · 0:02'), el('composer-file').textContent);
check('the composer speaks of a video', el('composer').textContent.includes('Lyrics over your video'));

// A song replaces it and becomes the project.
await drop('Evening Rain.wav', 'audio/wav');
await waitFor('the song', () => el('composer-file')?.textContent.includes('Evening Rain.wav'));
check('the song reads as audio', el('composer-file').textContent.includes('Audio · 0:02'), el('composer-file').textContent);
typeLyrics('ភ្លៀងធ្លាក់\n\nពេលល្ងាច');
await waitFor('the line count', () => el('composer').textContent.includes('2 lines'));
document.querySelector('button[aria-label="Create project"]').click();
const id = await waitFor('the project route', () => /^#\/project\/([0-9a-f-]{36})$/.exec(location.hash)?.[1]);
const project = await store.getProject(id);
check('the project is named after the song', project?.name === 'Evening Rain', project?.name);
check('an audio project starts from the blue story', project?.templateId === 'builtin:blue-story' && project?.mode === 'audio');
check('its song is stored', (await store.getMedia(project.mediaId))?.size > 300000);
check('its lyrics will align', sessionStorage.getItem(app.AUTO_ALIGN_KEY) === id);
const title = await waitFor('the project title', async () => {
  const t = await shellTitle();
  return t.includes('Evening Rain') && t;
});
check('the window title names the unsaved project', title === '• Evening Rain \u2014 Vornaki', title);
await goHome();
check('home again says Vornaki', (await waitFor('title', async () => (await shellTitle()) === 'Vornaki')));
check('the grid shows the new project', await waitFor('the card', () => document.querySelectorAll('[data-testid="project-card"]').length === 1));
