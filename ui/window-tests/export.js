// Video export in the real window: 10 s of a song at 1080p30 as MP4 (H.264,
// the song's AAC packets copied) and as WebM (VP9, Opus), a cancel at 40%,
// and the stems' "Karaoke L/R" mix. export.after.sh reads the files back.
const x = await lab('export');
const blob = async (name, type) => new Blob([await fixture(name)], { type });
const song = await blob('song.m4a', 'audio/mp4');
const analysis = await x.analyseAudio(song);
check('the AAC song lasts 10 s', Math.abs(analysis.duration - 10) < 0.05, analysis.duration);
const hd = (container, codec) => ({ aspect: 'landscape', resolution: 1080, fps: 30, quality: 'high', container, codec });
const offered = { mp4: await x.supportedCodecs('mp4', { width: 1920, height: 1080 }), webm: await x.supportedCodecs('webm', { width: 1920, height: 1080 }) };
check('this engine offers H.264 and VP9, never HEVC or AV1', offered.mp4[0] === 'avc' && offered.webm[0] === 'vp9' &&
  ![...offered.mp4, ...offered.webm].some((c) => c === 'hevc' || c === 'av1'), offered);

const progress = [];
const mp4 = await x.exportSong({ song, analysis, name: 'Song', settings: hd('mp4', 'avc'), onProgress: (f) => progress.push(f) });
check('MP4 saved as Song-landscape-1080p.mp4, typed video/mp4', mp4.fileName === 'Song-landscape-1080p.mp4' && mp4.blob.type === 'video/mp4' &&
  mp4.size > 100000, { fileName: mp4.fileName, path: mp4.path, size: mp4.size });
check('300 frames drawn and encoded; progress after every sixth frame, ending at 1', mp4.timings.frames === 300 &&
  progress.length === 52 && progress[0] === 0 && progress[1] === 6 / 300 && progress.at(-1) === 1, { frames: mp4.timings.frames, n: progress.length });
const per = (ms) => +(ms / mp4.timings.frames).toFixed(2);
figure('export 1080p30 H.264 (stand-in drawer), frames per second', +(300 / (mp4.timings.total / 1000)).toFixed(1));
figure('export 1080p30 H.264, ms per frame: drawing', per(mp4.timings.draw));
figure('export 1080p30 H.264, ms per frame: frame copy', per(mp4.timings.copy));
figure('export 1080p30 H.264, ms per frame: encoding (submit and wait)', per(mp4.timings.encode));
figure('export 1080p30 H.264, ms: finalizing the file (muxing)', +mp4.timings.finalize.toFixed(1));

const webm = await x.exportSong({ song, analysis, name: 'Song', settings: hd('webm', 'vp9') });
check('WebM saved as Song-landscape-1080p.webm, typed video/webm', webm.fileName === 'Song-landscape-1080p.webm' &&
  webm.blob.type === 'video/webm' && webm.size > 100000, { fileName: webm.fileName, size: webm.size });
figure('export 1080p30 VP9 (stand-in drawer), frames per second', +(300 / (webm.timings.total / 1000)).toFixed(1));

// Cancel at 40%: an abort error "Export cancelled", no message, nothing saved.
const controller = new AbortController();
let reached = 0;
const cancelled = await x.exportSong({
  song, analysis, name: 'Cancelled', settings: hd('mp4', 'avc'), signal: controller.signal,
  onProgress: (f) => { reached = f; if (f >= 0.4) controller.abort(); },
}).then(() => null, (e) => e);
check('a cancel at 40% fails with "Export cancelled" and shows no message', cancelled && cancelled.message === 'Export cancelled' &&
  x.videoExportError(cancelled) === null && reached >= 0.4 && reached < 0.45, { message: cancelled && cancelled.message, reached });

// Stems with "Karaoke L/R": the mixdown is the sound, the name says so.
const mixer = new x.StemMixer();
await mixer.load(await blob('acc.wav', 'audio/wav'), await blob('voc.wav', 'audio/wav'));
const mix = await mixer.mixdown(1, [], true);
mixer.unload();
const lr = await x.exportSong({ song, analysis, name: 'Song', mix, karaokeLr: true,
  settings: { aspect: 'landscape', resolution: 480, fps: 24, quality: 'medium', container: 'mp4', codec: 'avc' } });
check('with stems and Karaoke L/R the name ends -karaoke-lr', lr.fileName === 'Song-landscape-480p-karaoke-lr.mp4', lr.fileName);
