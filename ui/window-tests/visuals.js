// Visualizers, backgrounds and effects drawn by the real engine: every
// visualizer is deterministic and draws something, the cover blur and grey
// look the same on an in-document canvas (the preview) and an OffscreenCanvas
// (the export), dim 1 hides the image, the grain moves with the frame index.
// Pictures: visualizers-webkit.png, effects-webkit.png, blur-webkit.png.
const v = await lab('visuals');
const mode = new TextDecoder().decode(await fixture('bench-mode.txt')).trim();
await document.fonts.load('700 40px "Kantumruy Pro"', 'ស្រឡាញ់');

// Each visualizer: same inputs give the same pixels; it differs from its backdrop.
const bare = v.canvas(640, 360);
v.drawVisualizerFrame(bare, 'none');
const bareHash = v.pixelHash(bare);
const hashes = {};
for (const kind of v.KINDS) {
  const a = v.canvas(640, 360);
  const b = v.canvas(640, 360);
  v.drawVisualizerFrame(a, kind, { title: 'ស្រឡាញ់', artist: 'Vornaki' });
  v.drawVisualizerFrame(v.canvas(320, 200), 'ring', { t: 3 }); // another frame in between
  v.drawVisualizerFrame(b, kind, { title: 'ស្រឡាញ់', artist: 'Vornaki' });
  hashes[kind] = v.pixelHash(a);
  check(`${kind}: same inputs, same pixels`, hashes[kind] === v.pixelHash(b), [hashes[kind], v.pixelHash(b)]);
  check(`${kind}: draws over its backdrop`, hashes[kind] !== bareHash);
  const later = v.canvas(640, 360);
  v.drawVisualizerFrame(later, kind, { t: 13.3, title: 'ស្រឡាញ់', artist: 'Vornaki' });
  if (!['bars', 'line', 'blocks', 'badge'].includes(kind)) check(`${kind}: moves with time`, v.pixelHash(later) !== hashes[kind]);
}
check('the fourteen visualizers differ from each other', new Set(Object.values(hashes)).size === 14, hashes);
await artifact('visualizers-webkit.png', v.visualizerSheet());
await artifact('effects-webkit.png', v.effectSheet());

// The 28 templates through the renderer, with the sample Khmer song.
const R = await lab('render');
const fonts = await R.loadFonts();
check('the lyric families load before the template sheet', Object.values(fonts).every(Boolean), fonts);
await artifact('templates-webkit.png', v.templateSheet(R.SHEET_TIME, R.levelsAt(R.SHEET_TIME)));

// Blur and grey: the same in the preview's canvas and the export's OffscreenCanvas.
const picture = v.testPicture(1600, 1000);
const looks = [
  ['blur 40', (s) => Object.assign(s.background, { blur: 40, dim: 0 })],
  ['blur 6, mono', (s) => Object.assign(s.background, { blur: 6, mono: true, dim: 0 })],
  ['mono only', (s) => Object.assign(s.background, { blur: 0, mono: true, dim: 0 })],
  ['no blur', (s) => Object.assign(s.background, { blur: 0, dim: 0 })],
  ['video, mono', (s) => Object.assign(s.background, { videoBlur: 0, mono: true, videoDim: 0 }), true],
  ['video, blur 12, mono', (s) => Object.assign(s.background, { videoBlur: 12, mono: true, videoDim: 0 }), true],
];
const shown = [];
let sharp = 0;
for (const [name, over, asVideo] of looks) {
  const preview = v.canvas(960, 540, true);
  const exported = v.canvas(960, 540);
  v.drawCoverFrame(preview, picture, over, asVideo);
  v.drawCoverFrame(exported, picture, over, asVideo);
  const same = v.compare(preview, exported);
  const detail = v.detail(exported);
  if (name === 'no blur') sharp = detail;
  figure(`cover "${name}": detail left`, +detail.toFixed(2));
  check(`cover "${name}": preview and export match`, same.meanDiff < 0.5, same);
  if (name.includes('mono')) check(`cover "${name}": grey`, same.maxChroma <= 2, same);
  shown.push({ label: `${name}: preview`, preview, exported });
}
const blurred = v.detail((() => { const c = v.canvas(960, 540); v.drawCoverFrame(c, picture, looks[0][1]); return c; })());
check('blur 40 leaves far less fine detail than no blur', blurred < sharp * 0.15, { blurred, sharp });
const blurSheet = v.sheet(shown.flatMap((s) => [
  { label: s.label, draw: (c) => c.getContext('2d').drawImage(s.preview, 0, 0, c.width, c.height) },
  { label: 'export', draw: (c) => c.getContext('2d').drawImage(s.exported, 0, 0, c.width, c.height) },
]), 480, 270, 2);
await artifact('blur-webkit.png', blurSheet);

// dim 1 hides the image behind the backdrop colour.
const dimmed = v.canvas(320, 180);
v.drawCoverFrame(dimmed, picture, (s) => Object.assign(s.background, { dim: 1, blur: 0, color: '#336699', color2: '#336699' }));
const px = [v.pixel(dimmed, 10, 10), v.pixel(dimmed, 160, 90), v.pixel(dimmed, 300, 170)];
check('dim 1 hides the cover image', px.every((p) => p[0] === 0x33 && p[1] === 0x66 && p[2] === 0x99), px);

// The grain (over mid grey: overlay leaves black and white alone): the same
// for one frame index, another at the next.
const grainAt = (t) => {
  const c = v.canvas(320, 180);
  const ctx = c.getContext('2d', { alpha: false });
  const style = v.styleFor('none', (s) => { s.effects.grain = true; Object.assign(s.background, { color: '#808080', color2: '#808080' }); });
  const { f, scenery } = v.frameOn(ctx, 320, 180, { style, t });
  scenery.backdrop(f);
  scenery.grain(f);
  return v.pixelHash(c);
};
check('grain: identical for the same frame index', grainAt(60.2 / 30) === grainAt(60.7 / 30));
check('grain: moves at the next frame index', grainAt(60.5 / 30) !== grainAt(61.5 / 30));

// Draw times, as figures.
const full = mode === '1080' || mode === '2160';
const sizes = mode === '2160' ? [[3840, 2160]] : [[1920, 1080]];
const frames = full ? 300 : 20;
for (const [W, H] of sizes) {
  for (const piece of [...v.KINDS, ...v.EFFECTS]) {
    const t = v.benchmark(piece, W, H, frames);
    figure(`${piece} ${H}p ms median/p95`, `${t.median} / ${t.p95}`);
  }
  figure(`cover layer prepare ${H}p ms median`, v.coverPrepTime(W, H, full ? 5 : 1).median);
}
