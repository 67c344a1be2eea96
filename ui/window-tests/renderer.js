// The lyric renderer in the app's own engine: fonts, identical pixels for
// the same frame, agreement of two output sizes, contact sheets of every
// layout and highlight, and draw timings.
// About a minute on a quiet machine; three on a loaded one.
// vnk-test-timeout: 360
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
const [framesLine, sizesLine] = new TextDecoder().decode(await fixture('bench.txt')).trim().split('\n');
const frames = Number(framesLine);
figure('frames per case', frames);
for (const [w, h] of sizesLine.split(' ').map((s) => s.split('x').map(Number))) {
  const all = R.benchAll(w, h, frames);
  const medians = Object.values(all).map((v) => v.median).sort((a, b) => a - b);
  figure(`draw ${w}x${h} ms (median, p95) per case`, all);
  figure(`draw ${w}x${h} worst median ms`, medians[medians.length - 1]);
  check(`every case draws at ${w}x${h}`, Object.keys(all).length === 30 && medians.every((m) => m >= 0));
}
