// The lyric renderer in the app's own engine: fonts, identical pixels for
// the same frame, agreement of two output sizes, contact sheets of every
// layout and highlight, draw timings, and a 2,000-word song changed one word
// at a time (as a drag on the timeline does) drawing what a fresh renderer draws.
// About a minute on a quiet machine; three on a loaded one.
// vnk-test-timeout: 600
const R = await lab('render');
const fonts = await R.loadFonts();
check('every lyric family loads before drawing', Object.values(fonts).every(Boolean), fonts);

// The same frame twice, and in a fresh renderer, gives the same pixels.
const hashes = R.frameHashes();
check('the same frame drawn twice has the same pixels', hashes.first === hashes.again && hashes.first === hashes.fresh, hashes);
check('another time gives another picture', hashes.later !== hashes.first, hashes);

// The sung and idle colours are really on the canvas (not skipped).
const plain = R.styleFor('single', 'wipe', 'Kantumruy Pro');
plain.text.gradient = false;
plain.text.sung = '#ff0000';
plain.text.glow = 0;
const px = R.frame(1920, 1080, plain, R.SHEET_TIME).ctx.getImageData(0, 0, 1920, 1080).data;
let red = 0, white = 0;
for (let i = 0; i < px.length; i += 4) {
  if (px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60) red++;
  if (px[i] > 90 && px[i + 1] > 90 && px[i + 2] > 100 && Math.abs(px[i] - px[i + 1]) < 12) white++;
}
check('a wiped row shows sung and idle text', red > 800 && white > 800, { red, white });

// 4K scaled down matches 1080p up to anti-aliasing at glyph edges.
const agree = R.scaleAgreement(R.styleFor('classic', 'box', 'Battambang'));
figure('scale mean channel difference (0-255)', Math.round(agree.meanDiff * 1000) / 1000);
figure('scale share of pixels off by more than 64', Math.round(agree.farShare * 1e5) / 1e5);
check('a 3840x2160 frame scaled down agrees with the 1920x1080 one', agree.meanDiff < 1.5 && agree.farShare < 0.004, { meanDiff: agree.meanDiff, farShare: agree.farShare });

await artifact('renderer-webkit.png', R.contactSheet());
await artifact('renderer-webkit-close.png', R.closeUp());

// Draw timings, median and 95th percentile per layout x highlight.
const [framesLine, sizesLine, editLine = '3'] = new TextDecoder().decode(await fixture('bench.txt')).trim().split('\n');
const frames = Number(framesLine);
figure('frames per case', frames);
for (const [w, h] of sizesLine === '-' ? [] : sizesLine.split(' ').map((s) => s.split('x').map(Number))) {
  const all = R.benchAll(w, h, frames);
  const medians = Object.values(all).map((v) => v.median).sort((a, b) => a - b);
  figure(`draw ${w}x${h} ms (median, p95) per case`, all);
  figure(`draw ${w}x${h} worst median ms`, medians[medians.length - 1]);
  check(`every case draws at ${w}x${h}`, Object.keys(all).length === 30 && medians.every((m) => m >= 0));
}

// A 5-minute song of 250 lines × 8 words at the editor's preview size (842 × 473),
// one word of the line being sung moved back and forth: the time to hand the
// renderer each new scene, and to draw the frame after it.
{
  const W = 842;
  const H = 473;
  const words = R.sampleLines().flatMap((l) => l.words).filter((w) => w.roman);
  const song = Array.from({ length: 250 }, (_, l) => ({
    id: `b${l}`,
    words: Array.from({ length: 8 }, (_, i) => {
      const w = words[(l * 8 + i) % words.length];
      const start = 1.2 * l + 0.145 * i;
      return { text: w.text, roman: w.roman, start, end: start + 0.13 };
    }),
  }));
  const style = R.sampleStyle();
  const sceneOf = (lines) => ({ ...R.sampleScene(W, H, style, lines), duration: 300 });
  const L = 120;
  const t = song[L].words[5].start + 0.05;
  const moved = (k) => song.map((line, i) => (i !== L ? line : {
    ...line, words: line.words.map((w, j) => (j !== 3 ? w : { ...w, start: w.start + 0.01 * Math.sin(k), end: w.end + 0.01 * Math.sin(k) })),
  }));
  const ctx = new OffscreenCanvas(W, H).getContext('2d', { alpha: false });
  const r = new R.KaraokeRenderer(ctx);
  r.set(sceneOf(song));
  const drawn = () => {
    r.draw(t, R.levelsAt(t));
    ctx.getImageData(0, 0, 1, 1); // the engine finishes its deferred drawing
  };
  for (let i = 0; i < 10; i++) drawn();
  const rounds = Number(editLine);
  const perChange = { set: [], setAndDraw: [], draw: [] };
  let k = 0;
  const mean = (n, fn) => {
    const t0 = performance.now();
    for (let i = 0; i < n; i++) fn();
    return (performance.now() - t0) / n;
  };
  for (let round = 0; round < rounds; round++) {
    perChange.set.push(mean(10, () => r.set(sceneOf(moved(k++)))));
    perChange.setAndDraw.push(mean(10, () => {
      r.set(sceneOf(moved(k++)));
      drawn();
    }));
    perChange.draw.push(mean(10, drawn));
  }
  const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return Math.round(s[Math.floor(s.length / 2)] * 100) / 100;
  };
  figure('2,000 words, one word moved: ms per change (median of rounds of 10): set, set + draw, draw alone', {
    rounds, set: median(perChange.set), setAndDraw: median(perChange.setAndDraw), draw: median(perChange.draw),
  });
  const freshCtx = new OffscreenCanvas(W, H).getContext('2d', { alpha: false });
  const fresh = new R.KaraokeRenderer(freshCtx);
  fresh.set(sceneOf(moved(k - 1)));
  fresh.draw(t, R.levelsAt(t));
  r.draw(t, R.levelsAt(t));
  check('after many one-word changes the renderer draws what a fresh one draws', R.pixelHash(ctx, W, H) === R.pixelHash(freshCtx, W, H));
}
