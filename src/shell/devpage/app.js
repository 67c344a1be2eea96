// A small console over the native commands (see docs/ipc.md).
const log = (line) => { document.getElementById('log').textContent += line + '\n'; };

async function call(path, init) {
  const r = await fetch(path, Object.assign({ method: 'POST' }, init));
  const type = r.headers.get('content-type') || '';
  const body = type.startsWith('application/json') ? await r.json() : await r.arrayBuffer();
  if (!r.ok) throw new Error(body);
  return body;
}
const json = (args) => ({ headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args || {}) });
const command = (name, args) => call('/_ipc/cmd/' + name, json(args));
const shell = (name, args) => call('/_ipc/shell/' + name, json(args));
const vnkFilter = [{ name: 'Vornaki Project', extensions: ['vnk'] }];

async function takeOpened() {
  const paths = await command('opened_files');
  if (paths.length) log('opened: ' + paths.join(', '));
}

window.addEventListener('vnk:event', (e) => {
  log('event ' + e.detail.event + ' ' + JSON.stringify(e.detail.payload));
  if (e.detail.event === 'vnk-opened') takeOpened();
});

document.getElementById('fonts').onclick = async () => log((await command('system_fonts')).join(', '));
document.getElementById('opened').onclick = takeOpened;
document.getElementById('open').onclick = async () => {
  const path = await shell('dialog.open', { filters: vnkFilter });
  if (!path) return;
  const bytes = await command('read_project', { path });
  log(path + ': ' + bytes.byteLength + ' bytes');
};
document.getElementById('save').onclick = async () => {
  const path = await shell('dialog.save', { filters: vnkFilter, default_path: 'Untitled.vnk' });
  if (!path) return;
  await call('/_ipc/cmd/write_project', {
    headers: { 'Content-Type': 'application/octet-stream', 'x-path': encodeURIComponent(path) },
    body: new TextEncoder().encode('vornaki'),
  });
  log('saved ' + path);
};

(async () => {
  await shell('event.listen', { event: 'vnk-opened' });
  await shell('event.listen', { event: 'separate-progress' });
  await call('/_ipc/ready', json());
  await takeOpened();
  log('ready');
})().catch((e) => log('error: ' + e.message));
