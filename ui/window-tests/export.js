// Video export in the real window: 10 s of a song at 1080p30 drawn by the
// lyric renderer (the default template, Khmer lyrics) as MP4 (H.264, the
// song's AAC packets copied), the same with the heaviest template, as WebM
// (VP9, the song encoded again as Opus), a "Karaoke L/R" export of the
// stem mix, and a cancel at 40%; export.after.sh reads the files back.
// Several exports at 1080p and one at 4K: about a minute on a quiet machine,
// several on a loaded one.
// vnk-test-timeout: 720
for (let i = 0; i < 200 && !window.__vnkLab; i++) await sleep(25);
const x = await lab('export');
const blob = async (name, type) => new Blob([await fixture(name)], { type });
const song = await blob('song.m4a', 'audio/mp4');
const wav = await blob('song.wav', 'audio/wav');
const analysis = await x.analyseAudio(wav);
check('the song lasts 10 s', Math.abs(analysis.duration - 10) < 0.05, analysis.duration);
const hd = (container, codec) => ({ aspect: 'landscape', resolution: 1080, fps: 30, quality: 'high', container, codec });
const offered = { mp4: await x.supportedCodecs('mp4', { width: 1920, height: 1080 }), webm: await x.supportedCodecs('webm', { width: 1920, height: 1080 }) };
check('this engine offers H.264 and VP9, never HEVC or AV1', offered.mp4[0] === 'avc' && offered.webm[0] === 'vp9' &&
  ![...offered.mp4, ...offered.webm].some((c) => c === 'hevc' || c === 'av1'), offered);

// The lyric fonts are loaded before anything is drawn.
const defaultStyle = x.templateStyle('builtin:blue-story');
const lyricFamily = defaultStyle.text.font;
await document.fonts.load(`${defaultStyle.text.weight} 40px "${lyricFamily}"`, 'ខ្ញុំស្រឡាញ់');
check('the default template\'s lyric family is loaded', document.fonts.check(`${defaultStyle.text.weight} 40px "${lyricFamily}"`, 'ខ្ញុំស្រឡាញ់'), lyricFamily);

const speed = (label, r) => {
  const t = r.timings;
  const per = (ms) => +(ms / t.frames).toFixed(2);
  figure(`export ${label}, frames per second (whole export)`, +(t.frames / (t.total / 1000)).toFixed(1));
  figure(`export ${label}, frames per second (frame loop)`, +(t.frames / (t.loop / 1000)).toFixed(1));
  figure(`export ${label}, ms: setup (file, fonts, layout, sound track)`, +(t.total - t.loop - t.finalize).toFixed(1));
  figure(`export ${label}, ms per frame: drawing`, per(t.draw));
  figure(`export ${label}, ms per frame: frame copy`, per(t.copy));
  figure(`export ${label}, ms per frame: encoding (submit and wait)`, per(t.encode));
  figure(`export ${label}, ms: finalizing the file (muxing)`, +t.finalize.toFixed(1));
  figure(`export ${label}, ms: measuring the encoder's bit rate first`, +t.probe.toFixed(1));
  figure(`export ${label}, the encoder's bit rate over the one asked (measured first)`, +t.overshoot.toFixed(2));
};

let middle = null;
const progress = [];
const mp4 = await x.exportSong({
  song, analysis, name: 'Song', settings: hd('mp4', 'avc'), templateId: 'builtin:blue-story', onProgress: (f) => progress.push(f),
  onMiddleFrame: async (canvas) => { middle = canvas.convertToBlob({ type: 'image/png' }); },
});
check('MP4 saved as Song-landscape-1080p.mp4, typed video/mp4', mp4.fileName === 'Song-landscape-1080p.mp4' && mp4.blob.type === 'video/mp4' &&
  mp4.size > 100000, { fileName: mp4.fileName, path: mp4.path, size: mp4.size });
check('300 frames drawn and encoded; progress 0 at the start, then after every sixth frame, ending at 1', mp4.timings.frames === 300 &&
  progress.length === 52 && progress[0] === 0 && progress[1] === 0 && progress[2] === 6 / 300 && progress.at(-1) === 1, { frames: mp4.timings.frames, n: progress.length });
speed('1080p30 H.264 (default template)', mp4);
check('the H.264 export measured the encoder\'s bit rate before it began', mp4.timings.probe > 0 && mp4.timings.overshoot >= 1, mp4.timings);
// export.after.sh holds the file's video bit rate to the level's.
await download('export-level-bitrate.txt', new TextEncoder().encode(String(x.videoBitrate('avc', { width: 1920, height: 1080 }, 'high'))));
const frameBlob = middle && await middle;
check('the middle frame was drawn', !!frameBlob && frameBlob.size > 20000, frameBlob && frameBlob.size);
if (frameBlob) await download('artifact-export-frame.png', new Uint8Array(await frameBlob.arrayBuffer()));

const heavy = await x.exportSong({ song, analysis, name: 'Heavy', settings: hd('mp4', 'avc'), templateId: 'builtin:thunder' });
check('the heaviest template exports all 300 frames', heavy.timings.frames === 300 && heavy.fileName === 'Heavy-landscape-1080p.mp4', heavy.fileName);
speed('1080p30 H.264 (heaviest template, "builtin:thunder")', heavy);

// 4K, 2 s of the default template.
const uhd = { ...hd('mp4', 'avc'), resolution: 2160 };
const uhdRun = await x.exportSong({ song, analysis: { ...analysis, duration: 2 }, name: 'Uhd', settings: uhd, templateId: 'builtin:blue-story' })
  .catch((e) => ({ error: e.message }));
check('a 2 s 4K export gives 60 frames', uhdRun.timings?.frames === 60 && uhdRun.fileName === 'Uhd-landscape-2160p.mp4', uhdRun.error ?? uhdRun.fileName);
if (uhdRun.timings) speed('2160p30 H.264 (default template, 2 s)', uhdRun);

// WebM: VP9, and the song's AAC decoded and encoded again as Opus.
const webm = await x.exportSong({ song, analysis, name: 'Song', settings: hd('webm', 'vp9') });
check('WebM saved as Song-landscape-1080p.webm, typed video/webm', webm.fileName === 'Song-landscape-1080p.webm' &&
  webm.blob.type === 'video/webm' && webm.timings.frames === 300, { fileName: webm.fileName, size: webm.size });
speed('1080p30 VP9 + Opus (stand-in drawer)', webm);

// "Karaoke L/R": the stems mixed down split, encoded as AAC.
const stem = async (name) => x.decodeAudioFile(await blob(name, 'audio/wav'));
const mix = await x.renderMixdown({ instrumental: await stem('acc.wav'), vocals: await stem('voc.wav') }, 1, [], true);
const small = { aspect: 'landscape', resolution: 480, fps: 30, quality: 'medium', container: 'mp4', codec: 'avc' };
const lr = await x.exportSong({ song, analysis, name: 'Song', settings: small, mix, karaokeLr: true });
check('the "Karaoke L/R" export is saved as Song-landscape-480p-karaoke-lr.mp4', lr.fileName === 'Song-landscape-480p-karaoke-lr.mp4' &&
  lr.timings.frames === 300, lr.fileName);

// Cancel at 40%: an abort error "Export cancelled", no message, nothing saved.
const controller = new AbortController();
let reached = 0;
const cancelled = await x.exportSong({
  song, analysis, name: 'Cancelled', settings: hd('mp4', 'avc'), signal: controller.signal,
  onProgress: (f) => { reached = f; if (f >= 0.4) controller.abort(); },
}).then(() => null, (e) => e);
check('a cancel at 40% fails with "Export cancelled" and shows no message', cancelled && cancelled.message === 'Export cancelled' &&
  x.videoExportError(cancelled) === null && reached >= 0.4 && reached < 0.45, { message: cancelled && cancelled.message, reached });

// A cancel while the encoder's bit rate is being measured, before any frame.
const early = new AbortController();
const earlyProgress = [];
setTimeout(() => early.abort(), 300);
const cancelledEarly = await x.exportSong({
  song, analysis, name: 'Cancelled', settings: hd('mp4', 'avc'), signal: early.signal,
  onProgress: (f) => earlyProgress.push(f),
}).then(() => null, (e) => e);
check('a cancel before the first frame fails with "Export cancelled" too, no frame made', cancelledEarly && cancelledEarly.message === 'Export cancelled' &&
  earlyProgress.length <= 1, { message: cancelledEarly && cancelledEarly.message, earlyProgress });
