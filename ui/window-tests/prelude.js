// Shared by every real-window page test (run.sh puts it before the test's
// own body). Checks are collected and saved as report-<name>.json in
// Downloads; figures are numbers worth reporting (speeds, sizes).
const results = [];
const figures = {};
const check = (name, ok, detail) => {
  results.push({ name, ok: !!ok, detail: detail === undefined ? null : detail });
  return !!ok;
};
const figure = (name, value) => { figures[name] = value; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The page's own modules, by folder name in src/lab/. On a busy machine the
// page's module script may still be running when the test starts: wait for it.
async function lab(name) {
  for (let i = 0; i < 300 && !window.__vnkLab; i++) await sleep(50);
  if (!window.__vnkLab) throw new Error('the page never offered its lab');
  return window.__vnkLab(name);
}
// A file made by NAME.fixtures.sh.
async function fixture(name) {
  const r = await fetch('/_test/files/' + encodeURIComponent(name));
  if (!r.ok) throw new Error('no fixture ' + name);
  return new Uint8Array(await r.arrayBuffer());
}
// Saves bytes into Downloads through the real save_download command.
async function download(name, bytes) {
  const r = await fetch('/_ipc/cmd/save_download', {
    method: 'POST',
    headers: { 'Content-Type': 'application/octet-stream', 'x-name': encodeURIComponent(name) },
    body: bytes,
  });
  if (!r.ok) throw new Error('save_download ' + name + ': ' + (await r.text()));
  return r.json();
}
// A canvas (or OffscreenCanvas) saved as a PNG beside the test's screenshot.
async function artifact(name, canvas) {
  const blob = canvas.convertToBlob ? await canvas.convertToBlob({ type: 'image/png' })
    : await new Promise((r) => canvas.toBlob(r, 'image/png'));
  await download('artifact-' + name, new Uint8Array(await blob.arrayBuffer()));
}
async function finish() {
  const name = window.__vnkTestName;
  await download('report-' + name + '.json', new TextEncoder().encode(JSON.stringify({ checks: results, figures }, null, 1)));
  return results.length > 0 && results.every((c) => c.ok);
}
