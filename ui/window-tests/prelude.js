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
const reportBytes = () => new TextEncoder().encode(JSON.stringify({ checks: results, figures }, null, 1));
async function finish() {
  const name = window.__vnkTestName;
  await download('report-' + name + '.json', reportBytes());
  return results.length > 0 && results.every((c) => c.ok);
}

// --- The world outside the page (driver.sh carries these out).
// The run a test is in: 1 at first, one more after every relaunch(), with
// what the phase before carried over; launchedAt is when this run's app was
// started (ms since the epoch, the clock of Date.now()).
const phase = window.__vnkPhase || 1;
const carried = window.__vnkCarried === undefined ? null : window.__vnkCarried;
const launchedAt = window.__vnkLaunchedAt || null;
let requests = 0;
// Asks the driver for something and waits for its answer ("ok" or a failure).
async function outside(lines, timeoutMs = 60000) {
  const id = `${phase}-${++requests}`;
  await download(`vnk-control-${id}.txt`, new TextEncoder().encode([...lines, 'end', ''].join('\n')));
  if (timeoutMs === null) return null;
  for (let waited = 0; waited < timeoutMs; waited += 50) {
    const r = await fetch('/_test/files/' + encodeURIComponent(`vnk-done-${id}.txt`));
    if (r.ok) {
      const answer = (await r.text()).trim();
      if (answer !== 'ok') throw new Error(`${lines[0]}: ${answer}`);
      return answer;
    }
    await sleep(50);
  }
  throw new Error(`${lines[0]}: no answer in ${timeoutMs} ms`);
}
// A screenshot of the whole window as it is on screen (what a user sees,
// native parts included) into the artifacts, as name (e.g. "road-home.png").
// Two animation frames first, so what was just changed is painted.
async function screenshot(name) {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const size = await (await fetch('/_ipc/shell/window.inner_size', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' })).json();
  await outside(['shot', name, String(Math.max(0, window.screenX)), String(Math.max(0, window.screenY)), String(size.width), String(size.height)]);
}
// The app started a second time with these arguments while this one runs;
// resolves once that launch has ended (it hands its documents over and quits).
async function launchAgain(...args) {
  await outside(['launch', ...args]);
}
// Saves this phase's report, then has the app killed hard (as by a crash or
// a power cut) ms after the moment of the call, and started again on the same
// profile: the test runs again from its top with phase + 1 and carried set to
// carry. Never resolves.
async function relaunch(ms, carry = null) {
  const at = Date.now();
  await download(`report-${window.__vnkTestName}.phase${phase}.json`, reportBytes());
  await outside(['relaunch', String(ms), String(at), JSON.stringify(carry)], null);
  return new Promise(() => {});
}
// Answers the page's own file dialogs (the shell's dialog.save / dialog.open)
// with these paths instead of showing them; null answers as a cancel. Gives
// back the list of dialogs asked for.
function answerDialogs(answers) {
  const asked = [];
  const next = window.fetch;
  window.fetch = async function (input, init) {
    const url = String(input instanceof Request ? input.url : input);
    const m = /\/_ipc\/shell\/dialog\.(save|open)$/.exec(url);
    if (!m || !(m[1] in answers)) return next.call(this, input, init);
    asked.push({ kind: m[1], args: JSON.parse((init && init.body) || '{}') });
    return new Response(JSON.stringify(answers[m[1]]), { status: 200, headers: { 'Content-Type': 'application/json' } });
  };
  return asked;
}
// Waits until test() gives something truthy (it may be async); gives it back.
async function waitFor(what, test, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error('gave up waiting for ' + what);
    await sleep(50);
  }
}
