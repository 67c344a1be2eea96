// Runs inside the real window (vornaki --vnk-test-script): the page served
// from the asset table calls commands through the real transport. Resolves to
// true when every check passes; also saves a report into Downloads.
const results = [];
const check = (name, ok, detail) => results.push({ name, ok: !!ok, detail: detail === undefined ? null : detail });
const json = (args) => ({ method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args || {}) });
const raw = (bytes, headers) => ({ method: 'POST', headers: Object.assign({ 'Content-Type': 'application/octet-stream' }, headers || {}), body: bytes });
async function send(path, init) {
  const r = await fetch(path, init);
  const type = r.headers.get('content-type') || '';
  const body = type.startsWith('application/json') ? await r.json() : await r.arrayBuffer();
  return { status: r.status, type, body };
}
const cmd = (name, init) => send('/_ipc/cmd/' + name, init);
const sh = (name, args) => send('/_ipc/shell/' + name, json(args));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const enc = (s) => new TextEncoder().encode(s);
const equalBytes = (a, b) => {
  if (a.byteLength !== b.byteLength) return false;
  const x = new Uint8Array(a), y = new Uint8Array(b);
  for (let i = 0; i < x.length; i++) if (x[i] !== y[i]) return false;
  return true;
};
const timings = {};
let launchFolder = null;

try {
  // A WebCodecs encoder made as soon as the page has loaded does not take the
  // web process down (the engine needs GStreamer set up first).
  if (window.VideoEncoder) {
    const errors = [];
    const encoder = new VideoEncoder({ output: () => {}, error: (e) => errors.push(String(e)) });
    encoder.configure({ codec: 'vp8', width: 64, height: 64, bitrate: 200000, framerate: 30 });
    const canvas = new OffscreenCanvas(64, 64);
    canvas.getContext('2d').fillRect(0, 0, 32, 32);
    const frame = new VideoFrame(canvas, { timestamp: 0 });
    encoder.encode(frame, { keyFrame: true });
    frame.close();
    await encoder.flush();
    encoder.close();
    check('an encoder right after load', errors.length === 0, errors);
  }

  // The page came from the asset table.
  check('page origin', location.href.startsWith('vnk://app/'), location.href);
  const index = await fetch('/index.html');
  check('index.html served', index.ok && (index.headers.get('content-type') || '').startsWith('text/html'));
  check('unknown asset is 404', (await fetch('/no/such/file.js')).status === 404);
  check('GET on a command is refused', (await fetch('/_ipc/cmd/system_fonts')).status === 405);

  // Events: listen, then the ready handshake.
  const events = [];
  window.addEventListener('vnk:event', (e) => events.push(e.detail));
  const id = await sh('event.listen', { event: 'vnk-opened' });
  check('event.listen gives an id', id.status === 200 && typeof id.body === 'number', id.body);
  check('ready handshake', (await send('/_ipc/ready', json())).status === 200);

  // Documents from the first command line: .vnk only, as absolute paths in
  // the launch's folder (local file URLs decoded, remote ones dropped).
  const own = await cmd('opened_files', json());
  // The test run records what opened_files returned, this call's too.
  const initial = [...new Set((window.__vnkTest ? window.__vnkTest.opened : []).concat(own.body))];
  launchFolder = initial.length > 0 ? initial[0].slice(0, initial[0].lastIndexOf('/')) : '';
  check('command-line documents queued', launchFolder.startsWith('/') &&
        JSON.stringify(initial) === JSON.stringify(['first.vnk', 'Other.VNK', 'encoded name.vnk', 'dotted.vnk'].map((n) => launchFolder + '/' + n)),
        initial);

  // JSON commands.
  let t0 = performance.now();
  const fonts = await cmd('system_fonts', json());
  timings.system_fonts_first_ms = performance.now() - t0;
  check('system_fonts', fonts.status === 200 && fonts.body.includes('DejaVu Sans Mono'), fonts.body.length);
  check('Khmer fonts listed', fonts.body.some((f) => f.startsWith('Khmer OS')));
  const faces = await cmd('font_faces', json({ family: 'DejaVu Sans Mono' }));
  check('font_faces', faces.status === 200 && faces.body.length === 4 && faces.body.filter((f) => f.italic).length === 2, faces.body);
  const data = await cmd('font_data', json({ id: faces.body[0].id }));
  check('font_data is raw', data.status === 200 && data.type === 'application/octet-stream' && data.body.byteLength > 10000);
  // A lone surrogate (JSON.stringify writes it as an escape) reads as U+FFFD:
  // the batch still gives one result per word.
  const romanized = await cmd('romanize', json({ words: ['Hello', 'ab\ud800cd', '\udc00'] }));
  check('romanize with a lone surrogate', romanized.status === 200 &&
        JSON.stringify(romanized.body) === JSON.stringify(['Hello', 'ab cd', '']), romanized.body);
  const small = [];
  for (let i = 0; i < 50; i++) {
    t0 = performance.now();
    await cmd('opened_files', json());
    small.push(performance.now() - t0);
  }
  small.sort((a, b) => a - b);
  timings.small_command_median_ms = small[25];

  // Rejections and their texts.
  const nope = await cmd('nope', json());
  check('unknown command', nope.status === 400 && nope.body === 'Command nope not found', nope.body);
  const alignJson = await cmd('align', json({ words: [] }));
  check('align needs a raw body', alignJson.status === 400 && alignJson.body === 'expected a binary body', alignJson.body);
  const missing = await cmd('read_project', json());
  check('missing argument text', missing.body ===
        'invalid args `path` for command `read_project`: command read_project missing required key path', missing.body);

  // Raw bodies with Khmer text in percent-encoded headers.
  const downloads = (await cmd('save_download', raw(enc('សួស្តី'), { 'x-name': encodeURIComponent('ចម្រៀង.txt') }))).body;
  check('save_download with a Khmer name', typeof downloads === 'string' && downloads.endsWith('/ចម្រៀង.txt'), downloads);
  const folder = downloads.slice(0, downloads.lastIndexOf('/'));
  const again = (await cmd('save_download', raw(enc('x'), { 'x-name': encodeURIComponent('ចម្រៀង.txt') }))).body;
  check('save_download never overwrites', again === folder + '/ចម្រៀង (2).txt', again);
  const escape = (await cmd('save_download', raw(enc('x'), { 'x-name': encodeURIComponent('../escape.txt') }))).body;
  check('save_download keeps the final component', escape === folder + '/escape.txt', escape);
  const blob = await cmd('save_download', raw(new Blob([enc('from a blob')]), { 'x-name': 'blob.txt' }));
  check('a Blob body is sent as bytes', blob.status === 200 && blob.body === folder + '/blob.txt', blob.body);

  const project = folder + '/បទចម្រៀង.vnk';
  const written = await cmd('write_project', raw(enc('ភាសាខ្មែរ project'), { 'x-path': encodeURIComponent(project) }));
  check('write_project', written.status === 200 && written.body === null, written.body);
  const read = await cmd('read_project', json({ path: project }));
  check('read_project', read.status === 200 && new TextDecoder().decode(read.body) === 'ភាសាខ្មែរ project');
  const bak = await cmd('write_project', raw(enc('x'), { 'x-path': 'song.vnk.bak' }));
  check('project paths end in .vnk', bak.body === 'Vornaki projects end in .vnk', bak.body);

  // 32 MiB each way.
  const big = new Uint8Array(32 << 20);
  for (let i = 0; i < big.length; i += 4096) big[i] = (i >> 12) & 255;
  const bigPath = folder + '/big.vnk';
  t0 = performance.now();
  const up = await cmd('write_project', raw(big, { 'x-path': encodeURIComponent(bigPath) }));
  timings.upload_32mib_ms = performance.now() - t0;
  t0 = performance.now();
  const down = await cmd('read_project', json({ path: bigPath }));
  timings.download_32mib_ms = performance.now() - t0;
  check('32 MiB up and back', up.status === 200 && down.status === 200 && equalBytes(down.body, big.buffer));

  // Large bodies in parts, as the page's bridge sends them: up into a buffer
  // named by the command, back as a ticket whose parts are fetched at once.
  const PARTS = 'application/vnd.vnk.parts+json';
  const ticketOf = (r) => JSON.parse(new TextDecoder().decode(r.body));
  const partsOf = (t) => Array.from({ length: t.parts }, (_, i) => i);
  const upParts = async (bytes) => {
    const t = (await send('/_ipc/upload', json({ size: bytes.byteLength }))).body;
    const puts = await Promise.all(partsOf(t).map((i) => send(`/_ipc/upload/${t.id}/${i}`,
      raw(bytes.subarray(i * t.part_size, Math.min(t.size, (i + 1) * t.part_size))))));
    return { t, ok: puts.every((p) => p.status === 200) };
  };
  const getParts = async (t) => {
    const out = new Uint8Array(t.size);
    const got = await Promise.all(partsOf(t).map(async (i) => {
      const r = await send(`/_ipc/part/${t.id}/${i}`, { method: 'POST' });
      if (r.status === 200) out.set(new Uint8Array(r.body), i * t.part_size);
      return r.status;
    }));
    return got.every((s) => s === 200) ? out.buffer : null;
  };
  const inParts = { 'x-vnk-parts': '1' };
  t0 = performance.now();
  const bigUp = await upParts(big);
  const partsWritten = await cmd('write_project', raw(undefined, { 'x-path': encodeURIComponent(bigPath), 'x-vnk-upload': bigUp.t.id }));
  timings.upload_32mib_parts_ms = performance.now() - t0;
  t0 = performance.now();
  const held = await cmd('read_project', { method: 'POST', headers: Object.assign({ 'Content-Type': 'application/json' }, inParts),
                                           body: JSON.stringify({ path: bigPath }) });
  const bigBack = held.type === PARTS ? await getParts(ticketOf(held)) : null;
  timings.download_32mib_parts_ms = performance.now() - t0;
  check('32 MiB up and back in parts', bigUp.ok && partsWritten.status === 200 && held.type === PARTS &&
        bigBack !== null && equalBytes(bigBack, big.buffer), { up: bigUp.t, written: partsWritten.body, type: held.type });

  // One part goes whole; one part and a byte comes as two parts, each once.
  const part = bigUp.t.part_size;
  const onePath = folder + '/one-part.vnk', overPath = folder + '/one-part-and-a-byte.vnk';
  await cmd('write_project', raw(big.subarray(0, part), { 'x-path': encodeURIComponent(onePath) }));
  await cmd('write_project', raw(big.subarray(0, part + 1), { 'x-path': encodeURIComponent(overPath) }));
  const readIn = (path) => cmd('read_project', { method: 'POST', headers: Object.assign({ 'Content-Type': 'application/json' }, inParts),
                                                 body: JSON.stringify({ path }) });
  const one = await readIn(onePath);
  check('a reply of one part comes whole', one.type === 'application/octet-stream' && one.body.byteLength === part, one.type);
  const over = await readIn(overPath);
  const overTicket = over.type === PARTS ? ticketOf(over) : {};
  check('one part and a byte comes in two parts', overTicket.parts === 2 && overTicket.size === part + 1 &&
        /^[0-9a-f]{32}$/.test(overTicket.id), overTicket);
  // A frame of another origin cannot take a part.
  const partFrame = document.createElement('iframe');
  partFrame.sandbox = 'allow-scripts';
  partFrame.srcdoc = `<script>fetch("vnk://app/_ipc/part/${overTicket.id}/1", { method: "POST" }).then((r) => parent.postMessage("status " + r.status, "*"),` +
    ' () => parent.postMessage("refused", "*"));<\/script>';
  const partFrameAnswer = new Promise((r) => window.addEventListener('message', (e) => r(String(e.data)), { once: true }));
  document.body.appendChild(partFrame);
  const partFrameResult = await Promise.race([partFrameAnswer, sleep(3000).then(() => 'no answer')]);
  partFrame.remove();
  check('a frame of another origin cannot take a reply part', partFrameResult !== 'status 200', partFrameResult);
  const second = await send(`/_ipc/part/${overTicket.id}/1`, { method: 'POST' });
  const secondAgain = await send(`/_ipc/part/${overTicket.id}/1`, { method: 'POST' });
  check('a part is served once', second.status === 200 && second.body.byteLength === 1 &&
        secondAgain.status === 404 && secondAgain.body === 'no such reply part', [second.status, secondAgain.body]);
  const unknown = await send(`/_ipc/part/${'0'.repeat(32)}/0`, { method: 'POST' });
  const malformed = await send('/_ipc/part/../0', { method: 'POST' });
  const beyond = await send(`/_ipc/part/${overTicket.id}/2`, { method: 'POST' });
  check('unknown parts are refused', [unknown.status, malformed.status, beyond.status].every((s) => s === 404),
        [unknown.body, malformed.body, beyond.body]);
  // Uploads in parts: a part of the wrong length, and a command that comes too early.
  const partial = (await send('/_ipc/upload', json({ size: part + 1 }))).body;
  const shortPart = await send(`/_ipc/upload/${partial.id}/0`, raw(big.subarray(0, part - 1)));
  const early = await cmd('write_project', raw(undefined, { 'x-path': encodeURIComponent(onePath), 'x-vnk-upload': partial.id }));
  const late = await send(`/_ipc/upload/${partial.id}/1`, raw(big.subarray(0, 1)));
  check('a bad upload part is refused', shortPart.status === 400 && shortPart.body === 'bad upload part', shortPart.body);
  check('an incomplete upload is refused, then gone', early.status === 400 && early.body === 'the request body is incomplete' &&
        late.status === 404 && late.body === 'no such upload', [early.body, late.body]);

  // A frame of another (opaque) origin cannot run commands.
  const frame = document.createElement('iframe');
  frame.sandbox = 'allow-scripts';
  frame.srcdoc = '<script>fetch("vnk://app/_ipc/cmd/save_download", { method: "POST", headers: { "x-name": "from-frame.txt" },' +
    ' body: new Uint8Array([1]) }).then((r) => parent.postMessage("status " + r.status, "*"), () => parent.postMessage("refused", "*"));<\/script>';
  const frameAnswer = new Promise((r) => window.addEventListener('message', (e) => r(String(e.data)), { once: true }));
  document.body.appendChild(frame);
  const frameResult = await Promise.race([frameAnswer, sleep(3000).then(() => 'no answer')]);
  const probe = (await cmd('save_download', raw(enc('x'), { 'x-name': 'from-frame.txt' }))).body;
  check('a frame of another origin cannot call commands', probe === folder + '/from-frame.txt', { frameResult, probe });
  frame.remove();

  // The shell's own commands behind the permission table.
  check('set the title', (await sh('window.set_title', { title: 'Vornaki — ចម្រៀង' })).status === 200);
  check('title read back', (await sh('window.title')).body === 'Vornaki — ចម្រៀង');
  const size = await sh('window.inner_size');
  check('window is 1440 by 900', size.body.width === 1440 && size.body.height === 900, size.body);
  const resize = await sh('window.set_size', { width: 10, height: 10 });
  check('resizing is refused', resize.status === 403 && resize.body === 'window.set_size not allowed on window main', resize.body);
  const confirmDialog = await sh('dialog.confirm', { message: 'x' });
  check('confirmation dialog is refused', confirmDialog.status === 403, confirmDialog.body);
  const url = await sh('opener.open_url', { url: 'https://example.com/' });
  check('URL outside the scope is refused', url.status === 400 &&
        url.body === 'url not allowed by the opener scope: https://example.com/', url.body);

  const reveal = await sh('opener.reveal_item_in_dir', { path: folder + '/nope.bin' });
  check('revealing a missing file is rejected', reveal.status === 400 &&
        reveal.body === 'path does not exist: ' + folder + '/nope.bin', reveal.body);

  // No way out of the origin.
  let fileRead = false;
  try { await fetch('file:///etc/hostname'); fileRead = true; } catch (e) {}
  check('no file URLs', !fileRead);
  const before = location.href;
  location.href = 'https://example.com/';
  await sleep(300);
  check('main frame stays on the app', location.href === before, location.href);
  if (window.VideoEncoder) {
    const av1 = await VideoEncoder.isConfigSupported({ codec: 'av01.0.04M.08', width: 640, height: 360 });
    check('AV1 encoding is not offered', av1.supported === false);
  }

  // New-window links go to the opener (refused here: outside the scope).
  const link = document.createElement('a');
  link.href = 'https://example.com/elsewhere';
  link.target = '_blank';
  link.textContent = 'elsewhere';
  document.body.appendChild(link);
  link.click();
  await sleep(200);
  link.remove();
  check('a new-window link goes to the opener', window.__vnkTest.calls.includes('/_ipc/shell/opener.open_url') &&
        location.href === before, window.__vnkTest.calls.slice(-3));

  // Engine settings: storage estimate and canvas filters are on; creating a
  // WebCodecs coder does not take the web process down.
  check('storage estimate', !!(navigator.storage && navigator.storage.estimate));
  // (WebKit keeps a filter only on a canvas in the document, and none on an
  // OffscreenCanvas.)
  const canvas = document.body.appendChild(document.createElement('canvas'));
  const ctx = canvas.getContext('2d');
  ctx.filter = 'blur(2px)';
  check('canvas filters', ctx.filter === 'blur(2px)', ctx.filter);
  canvas.remove();
  if (window.VideoDecoder) {
    const vp8 = await VideoDecoder.isConfigSupported({ codec: 'vp8' });
    check('a WebCodecs decoder can be asked for', typeof vp8.supported === 'boolean', vp8.supported);
  }

  // A second launch with a document reaches this page as vnk-opened.
  await cmd('save_download', raw(enc('ready'), { 'x-name': 'e2e-ready.txt' }));
  for (let i = 0; i < 600 && !events.some((e) => e.event === 'vnk-opened'); i++) await sleep(100);
  check('vnk-opened after a second launch', events.some((e) => e.event === 'vnk-opened' && e.payload === null), events);
  await sleep(200);
  const later = (await cmd('opened_files', json())).body;
  const seen = (window.__vnkTest ? window.__vnkTest.opened : []).concat(later);
  check('second launch document queued', seen.includes(launchFolder + '/second song.vnk'), seen);
} catch (e) {
  check('no exception', false, String(e && e.stack || e));
}

const failed = results.filter((r) => !r.ok);
await fetch('/_ipc/cmd/save_download', raw(enc(JSON.stringify({ failed, results, timings }, null, 1)), { 'x-name': 'e2e-report.json' }));
return failed.length === 0 ? true : failed;
