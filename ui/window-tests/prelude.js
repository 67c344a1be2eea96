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
// The checks so far go with it: run.sh shows them if the run ends without
// its report (a time-out).
// Two animation frames first, so what was just changed is painted.
async function screenshot(name) {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const size = await (await fetch('/_ipc/shell/window.inner_size', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' })).json();
  await outside(['shot', name, String(Math.max(0, window.screenX)), String(Math.max(0, window.screenY)), String(size.width), String(size.height),
    JSON.stringify({ checks: results, figures })]);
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
// Saves this phase's report and has the driver press keys on the app's window
// (xdotool's syntax, e.g. "ctrl+q") a few seconds from now; act() (say, an
// edit) runs `lead` ms before that moment. The driver then waits for the app
// to end by itself and starts it again on the same profile: the next phase
// gets carried = {carry, askedAt (when the app took the keys as a request to
// quit, ms since the epoch; 0 when it did not), ended ("itself", or "killed"
// after 60 s), quit (the app's line about how its quit went)}. The press is
// arranged ahead because a request reaches the driver too slowly on a busy
// machine. Never resolves.
async function pressKeysAndRestart(keys, carry = null, act = () => {}, lead = 50) {
  await download(`report-${window.__vnkTestName}.phase${phase}.json`, reportBytes());
  const at = Date.now() + 5000;
  await outside(['keys', String(at), keys, JSON.stringify(carry)], null);
  // Timers and the page's own work make a wait come late on a busy machine:
  // the last two seconds are waited out in a loop that holds the page.
  while (Date.now() < at - lead - 2000) await sleep(50);
  while (Date.now() < at - lead);
  await act();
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
async function waitFor(what, test, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error('gave up waiting for ' + what);
    await sleep(50);
  }
}

// Lines of Khmer words, `perLine` words of `wordLength` s each, from `start` s on.
function timedLines(count, perLine, start, wordLength) {
  const texts = ['ខ្ញុំ', 'ស្រឡាញ់', 'អ្នក', 'ភ្លៀង', 'ធ្លាក់', 'ពេល', 'ល្ងាច', 'នេះ'];
  const lines = [];
  let t = start;
  for (let l = 0; l < count; l++) {
    const words = [];
    for (let w = 0; w < perLine; w++, t += wordLength) words.push({ text: texts[(l + w) % texts.length], start: t, end: t + wordLength * 0.9 });
    lines.push({ id: `l${l}`, words });
    t += wordLength;
  }
  return lines;
}

// --- Finding and using the page's controls as a user would.
const byTestId = (id, root = document) => root.querySelector(`[data-testid="${id}"]`);
const allByTestId = (id, root = document) => [...root.querySelectorAll(`[data-testid="${id}"]`)];
// The accessible name as the page gives it: aria-label, else the text as laid out.
const accessibleName = (e) => (e.getAttribute('aria-label') || e.innerText || e.textContent || '').replace(/\s+/g, ' ').trim();
const IMPLICIT_ROLES = { button: 'button', a: 'link', textarea: 'textbox', select: 'combobox' };
// The visible elements of a role whose name is `name` (a string: equal to it
// or starting with it and a space; a RegExp: matching it).
function byRole(role, name, root = document) {
  const matches = (n) => (name instanceof RegExp ? name.test(n) : n === name || n.startsWith(name + ' '));
  return [...root.querySelectorAll('*')].filter((e) => (e.getAttribute('role') || IMPLICIT_ROLES[e.localName]) === role &&
    e.getClientRects().length > 0 && matches(accessibleName(e)));
}
// A mouse press and release on the middle of el, with the pointer events
// some controls listen to (tabs, menus), then the click.
function press(el) {
  const r = el.getBoundingClientRect();
  const at = { clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, button: 0, bubbles: true, cancelable: true, composed: true };
  const p = { ...at, pointerId: 1, pointerType: 'mouse', isPrimary: true };
  el.dispatchEvent(new PointerEvent('pointerdown', { ...p, buttons: 1 }));
  el.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
  if (typeof el.focus === 'function') el.focus();
  el.dispatchEvent(new PointerEvent('pointerup', p));
  el.dispatchEvent(new MouseEvent('mouseup', at));
  el.dispatchEvent(new MouseEvent('click', at));
}
// Types text into a text field as typing or pasting does (input events, undo).
function typeInto(field, text) {
  field.focus();
  if (typeof field.select === 'function') field.select();
  document.execCommand('insertText', false, text);
}
// A key pressed on the window (or target), as the page's shortcuts see it.
function key(k, mods = {}, target = window) {
  const init = { key: k, bubbles: true, cancelable: true, ctrlKey: !!mods.ctrl, shiftKey: !!mods.shift, altKey: !!mods.alt };
  target.dispatchEvent(new KeyboardEvent('keydown', init));
  target.dispatchEvent(new KeyboardEvent('keyup', init));
}
const toastTexts = () => [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent);
// The visible elements whose own text (not their children's) is exactly text.
function byText(text, root = document) {
  const found = document.evaluate(`.//*[normalize-space(text())=${JSON.stringify(text)}]`, root, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
  return Array.from({ length: found.snapshotLength }, (_, i) => found.snapshotItem(i)).filter((e) => e.getClientRects().length > 0);
}
// On the home screen: attaches the fixture `file` with the composer's file
// chooser, pastes `lyrics`, and presses "Create project"; gives the new
// project's id once its route is open. beforeCreate(), when given, runs
// just before the press.
async function createProject(file, type, lyrics, beforeCreate = null) {
  await waitFor('the composer', () => byTestId('file-chooser'), 20000);
  const chooser = byTestId('file-chooser');
  const files = new DataTransfer();
  files.items.add(new File([await fixture(file)], file, { type }));
  chooser.files = files.files;
  chooser.dispatchEvent(new Event('change', { bubbles: true }));
  await waitFor('the attached file', () => byTestId('composer-file')?.textContent.includes(file), 20000);
  typeInto(document.querySelector('textarea[aria-label="Lyrics"]'), lyrics);
  const count = lyrics.split('\n').filter((l) => l.trim()).length;
  await waitFor('the line count', () => byTestId('composer').textContent.includes(`${count} line`));
  if (beforeCreate) await beforeCreate();
  press(byRole('button', 'Create project')[0]);
  return waitFor('the project route', () => /^#\/project\/([0-9a-f-]{36})$/.exec(location.hash)?.[1]);
}
