// One export frame of the "Monsoon" template at 1920x1080 in the app's own
// engine: where its time goes (each layer of the drawing, the video frame
// made from the canvas, the H.264 encoder); and the export's frame workers
// drawing the frames the page draws. VNK_EXPORT_FRAME_BENCH=N draws N frames
// per case.
// vnk-test-timeout: 400
const Rn = await lab('render');
const X = await lab('export');
const bench = JSON.parse(new TextDecoder().decode(await fixture('bench.json')));
const N = bench.frames;
const W = 1920;
const H = 1080;
const FPS = 30;
const r2 = (x) => Math.round(x * 100) / 100;
await Rn.loadFonts(['Kantumruy Pro', 'Battambang']);
const monsoon = () => X.templateStyle('builtin:monsoon');
const lines = X.sampleLines(60);
const sceneOf = (style, ls = lines) => ({ ...Rn.sampleScene(W, H, style, ls), duration: 60 });

function renderer(style, ls) {
  const canvas = new OffscreenCanvas(W, H);
  const ctx = canvas.getContext('2d', { alpha: false });
  const r = new Rn.KaraokeRenderer(ctx);
  r.set(sceneOf(style, ls));
  return { canvas, ctx, r };
}
const START = 10;
const timeOf = (i) => START + i / FPS;

// Draw times per frame (mean ms) of the whole frame and of the frame
// without each layer; a layer costs about the difference.
function drawTimes(style, ls) {
  const { ctx, r } = renderer(style, ls);
  const levels = Rn.levelsAt(0);
  let ms = 0;
  for (let i = -10; i < N; i++) {
    const t = timeOf(i + 10);
    Rn.levelsAt(t, levels);
    const at = performance.now();
    r.draw(t, levels);
    ctx.getImageData(0, 0, 1, 1);
    if (i >= 0) ms += performance.now() - at;
  }
  return r2(ms / N);
}
// The full-frame layers drawn alone, over the frame the renderer left.
function layerTimes() {
  const { ctx, r } = renderer(monsoon());
  const levels = Rn.levelsAt(0);
  const out = {};
  for (const name of ['backdrop', 'vignette', 'grain']) {
    let ms = 0;
    for (let i = 0; i < N; i++) {
      const t = timeOf(i);
      r.draw(t, Rn.levelsAt(t, levels));
      ctx.getImageData(0, 0, 1, 1);
      const at = performance.now();
      r.scenery[name](r.frame);
      ctx.getImageData(0, 0, 1, 1);
      ms += performance.now() - at;
    }
    out[name] = r2(ms / N);
  }
  let ms = 0;
  for (let i = 0; i < N; i++) {
    const at = performance.now();
    ctx.getImageData(0, 0, 1, 1);
    ms += performance.now() - at;
  }
  out['a one-pixel read'] = r2(ms / N);
  return out;
}
const variants = {
  whole: () => monsoon(),
  'no grain': () => { const s = monsoon(); s.effects.grain = false; return s; },
  'no vignette': () => { const s = monsoon(); s.effects.vignette = false; return s; },
  'no visualizer': () => { const s = monsoon(); s.visualizer.kind = 'none'; return s; },
  'backdrop alone': () => {
    const s = monsoon();
    Object.assign(s.effects, { grain: false, vignette: false, intro: false });
    s.visualizer.kind = 'none';
    return s;
  },
};
const draws = {};
for (const [name, make] of Object.entries(variants)) draws[name] = drawTimes(make());
draws['no lyrics'] = drawTimes(monsoon(), []);
figure('draw ms per frame (mean) by variant', draws);
const layers = layerTimes();
figure('full-frame layers drawn alone, ms (mean)', layers);
check('every variant draws', Object.values(draws).every((v) => v > 0), draws);

// The video frame made from the canvas, and the encoder: frames drawn,
// turned into VideoFrames and encoded as the export does (H.264 Baseline,
// 1080p30, a key frame every 3 s, at most a few frames queued).
async function encode(style, { latencyMode = 'quality', draw = true } = {}) {
  const { canvas, ctx, r } = renderer(style);
  const levels = Rn.levelsAt(0);
  let bytes = 0;
  let chunks = 0;
  let error = null;
  const enc = new VideoEncoder({ output: (c) => { bytes += c.byteLength; chunks++; }, error: (e) => (error = String(e)) });
  const size = { width: W, height: H };
  enc.configure({
    codec: X.avcBaselineString(size, FPS), width: W, height: H, framerate: FPS, latencyMode,
    bitrate: X.videoBitrate('avc', size, 'high'), bitrateMode: 'variable', avc: { format: 'avc' },
  });
  let drawMs = 0, frameMs = 0, waitMs = 0;
  const started = performance.now();
  for (let i = 0; i < N; i++) {
    const t = timeOf(i);
    let at = performance.now();
    if (draw || i === 0) r.draw(t, Rn.levelsAt(t, levels));
    drawMs += performance.now() - at;
    at = performance.now();
    const f = new VideoFrame(canvas, { timestamp: Math.round(i * 1e6 / FPS), duration: Math.round(1e6 / FPS) });
    frameMs += performance.now() - at;
    enc.encode(f, { keyFrame: i % (3 * FPS) === 0 });
    f.close();
    at = performance.now();
    while (enc.encodeQueueSize > 2) await new Promise((res) => enc.addEventListener('dequeue', res, { once: true }));
    waitMs += performance.now() - at;
  }
  await enc.flush();
  const ms = performance.now() - started;
  enc.close();
  void ctx;
  return {
    fps: r2(N / (ms / 1000)), draw: r2(drawMs / N), videoFrame: r2(frameMs / N), wait: r2(waitMs / N),
    mbitPerS: r2((bytes * 8 * FPS) / N / 1e6), chunks, error,
  };
}
const enc = {};
enc['whole, quality'] = await encode(monsoon());
enc['whole, quality, one frame repeated'] = await encode(monsoon(), { draw: false });
enc['no grain, quality'] = await encode(variants['no grain']());
enc['whole, realtime'] = await encode(monsoon(), { latencyMode: 'realtime' });
for (const [k, v] of Object.entries(enc)) figure(`encode: ${k}`, v);
check('every encode gives every frame', Object.values(enc).every((e) => e.chunks === N && !e.error), Object.fromEntries(Object.entries(enc).map(([k, v]) => [k, [v.chunks, v.error]])));

// Frames drawn by the export's frame workers are the frames the page's own
// renderer draws: the same bytes in the VideoFrame, in two templates (the
// rain and grain of "Monsoon"; the default template's glowing text over a
// blurred cover picture) at the title card and at two lyric times; and such
// a frame encodes to the bytes the page's own frame encodes to.
// A frame's pixels in RGBA order (the canvas's frames are BGRA, the workers' RGBA).
async function frameBytes(frame) {
  const bytes = new Uint8Array(frame.allocationSize());
  await frame.copyTo(bytes);
  const format = frame.format;
  frame.close();
  if (format.startsWith('BGR')) for (let k = 0; k < bytes.length; k += 4) [bytes[k], bytes[k + 2]] = [bytes[k + 2], bytes[k]];
  return { bytes, format };
}
// The bytes of one key frame encoded as the export encodes.
async function encodedBytes(frame) {
  const parts = [];
  let error = null;
  const enc = new VideoEncoder({ output: (c) => { const b = new Uint8Array(c.byteLength); c.copyTo(b); parts.push(b); }, error: (e) => (error = String(e)) });
  const size = { width: W, height: H };
  enc.configure({ codec: X.avcBaselineString(size, FPS), width: W, height: H, framerate: FPS, bitrate: X.videoBitrate('avc', size, 'high'), avc: { format: 'avc' } });
  enc.encode(frame, { keyFrame: true });
  frame.close();
  await enc.flush();
  enc.close();
  return { bytes: parts[0] ?? new Uint8Array(), error };
}
const differ = (a, b) => {
  if (a.length !== b.length) return -1;
  let n = 0;
  for (let k = 0; k < a.length; k++) if (a[k] !== b[k]) n++;
  return n;
};
const same = {};
const encodedSame = {};
// A cover picture for the template that shows one.
const cover = new OffscreenCanvas(640, 480);
{
  const c = cover.getContext('2d');
  const g = c.createLinearGradient(0, 0, 640, 480);
  g.addColorStop(0, '#a03c78');
  g.addColorStop(1, '#2a9d8f');
  c.fillStyle = g;
  c.fillRect(0, 0, 640, 480);
  c.fillStyle = '#f4d35e';
  c.beginPath();
  c.arc(320, 240, 120, 0, 2 * Math.PI);
  c.fill();
}
for (const id of ['builtin:monsoon', 'builtin:blue-story']) {
  const style = X.templateStyle(id);
  const withCover = id === 'builtin:blue-story';
  if (withCover) Object.assign(style.background, { useMedia: true, blur: 12, dim: 0.3 });
  const scene = { ...sceneOf(style), image: withCover ? cover : null };
  const fps = 0.1; // frame i at 10 i seconds
  const pool = await X.FrameWorkers.start(X.pageFrameWorker, 2, {
    kind: 'start', scene: await X.workerScene(scene), fonts: X.rendererFonts(style), faces: X.workerFaces(document.baseURI),
  }, 3, fps);
  const { canvas, r } = renderer(style);
  r.set(scene);
  const levels = Rn.levelsAt(0);
  for (let i = 0; i < 3; i++) {
    const t = i / fps;
    levels.bars.fill(0);
    levels.bass = levels.kick = levels.shake = 0;
    r.draw(t, levels);
    const workerFrame = await pool.frame(i);
    const encoded = i === 1 ? [await encodedBytes(new VideoFrame(canvas, { timestamp: 0 })), await encodedBytes(workerFrame.clone())] : null;
    const page = await frameBytes(new VideoFrame(canvas, { timestamp: Math.trunc(t * 1e6) }));
    const worker = await frameBytes(workerFrame);
    same[`${id} at ${t} s`] = { differ: differ(page.bytes, worker.bytes), format: [page.format, worker.format] };
    if (encoded) {
      encodedSame[id] = { differ: differ(encoded[0].bytes, encoded[1].bytes), sizes: encoded.map((e) => e.bytes.length), errors: encoded.map((e) => e.error) };
      // The worker's frame as the picture it holds.
      const back = new OffscreenCanvas(W, H);
      back.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(worker.bytes.buffer), W, H), 0, 0);
      await artifact(`export-frame-worker-${id.split(':')[1]}.png`, back);
    }
  }
  pool.close();
}
check('a frame drawn by a frame worker has the pixels of the frame the page draws', Object.keys(same).length === 6 && Object.values(same).every((v) => v.differ === 0), same);
check('the worker\'s frame encodes to the bytes the canvas\'s own frame encodes to', Object.keys(encodedSame).length === 2
  && Object.values(encodedSame).every((v) => v.differ === 0 && v.sizes[0] > 1000), encodedSame);
