// Video export in the real window: 10 s of a song at 1080p30 as MP4 (H.264,
// the song's AAC packets copied) and a cancel at 40%; export.after.sh reads
// the file back. Not here yet: a WebM with an Opus track, and a sound track
// encoded from a mix, abort this engine's web process ("free(): invalid
// pointer"); the Chromium checks cover WebM.
for (let i = 0; i < 200 && !window.__vnkLab; i++) await sleep(25);
const x = await lab('export');
const blob = async (name, type) => new Blob([await fixture(name)], { type });
// The song as AAC (its packets are copied, never decoded) and the same song
// as WAV, which is analysed: decoding AAC here aborts this engine's web
// process ("free(): invalid pointer").
const song = await blob('song.m4a', 'audio/mp4');
const wav = await blob('song.wav', 'audio/wav');
const analysis = await x.analyseAudio(wav);
check('the song lasts 10 s', Math.abs(analysis.duration - 10) < 0.05, analysis.duration);
const hd = (container, codec) => ({ aspect: 'landscape', resolution: 1080, fps: 30, quality: 'high', container, codec });
const offered = { mp4: await x.supportedCodecs('mp4', { width: 1920, height: 1080 }), webm: await x.supportedCodecs('webm', { width: 1920, height: 1080 }) };
check('this engine offers H.264 and VP9, never HEVC or AV1', offered.mp4[0] === 'avc' && offered.webm[0] === 'vp9' &&
  ![...offered.mp4, ...offered.webm].some((c) => c === 'hevc' || c === 'av1'), offered);

const progress = [];
const mp4 = await x.exportSong({ song, analysis, name: 'Song', settings: hd('mp4', 'avc'), onProgress: (f) => progress.push(f) });
check('MP4 saved as Song-landscape-1080p.mp4, typed video/mp4', mp4.fileName === 'Song-landscape-1080p.mp4' && mp4.blob.type === 'video/mp4' &&
  mp4.size > 100000, { fileName: mp4.fileName, path: mp4.path, size: mp4.size });
check('300 frames drawn and encoded; progress 0 at the start, then after every sixth frame, ending at 1', mp4.timings.frames === 300 &&
  progress.length === 52 && progress[0] === 0 && progress[1] === 0 && progress[2] === 6 / 300 && progress.at(-1) === 1, { frames: mp4.timings.frames, n: progress.length });
const per = (ms) => +(ms / mp4.timings.frames).toFixed(2);
figure('export 1080p30 H.264 (stand-in drawer), frames per second', +(300 / (mp4.timings.total / 1000)).toFixed(1));
figure('export 1080p30 H.264, ms per frame: drawing', per(mp4.timings.draw));
figure('export 1080p30 H.264, ms per frame: frame copy', per(mp4.timings.copy));
figure('export 1080p30 H.264, ms per frame: encoding (submit and wait)', per(mp4.timings.encode));
figure('export 1080p30 H.264, ms: finalizing the file (muxing)', +mp4.timings.finalize.toFixed(1));

// Cancel at 40%: an abort error "Export cancelled", no message, nothing saved.
const controller = new AbortController();
let reached = 0;
const cancelled = await x.exportSong({
  song, analysis, name: 'Cancelled', settings: hd('mp4', 'avc'), signal: controller.signal,
  onProgress: (f) => { reached = f; if (f >= 0.4) controller.abort(); },
}).then(() => null, (e) => e);
check('a cancel at 40% fails with "Export cancelled" and shows no message', cancelled && cancelled.message === 'Export cancelled' &&
  x.videoExportError(cancelled) === null && reached >= 0.4 && reached < 0.45, { message: cancelled && cancelled.message, reached });
