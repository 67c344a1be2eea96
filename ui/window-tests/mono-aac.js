// Songs and music videos whose sound has one channel (mono AAC, mono Opus):
// the page's decoders read them on the main thread and in the analysis
// worker, with the tone where it is, and a music video with mono AAC becomes
// a project whose editor analyses its sound (the web process once died on
// these with "free(): invalid pointer"). A surround song, which killed it
// the same way, is decoded by Web Audio instead.
const audio = await lab('audio');
const { amplitude } = await lab('audio-checks');
// The stereo video's channels carry the tone at -3 dB (see the fixtures).
const toneIn = (name) => (name.startsWith('stereo') ? 0.125 * Math.SQRT1_2 : 0.125);
const near = (a, b, eps) => Math.abs(a - b) <= eps;
const toneOf = (x, rate) => amplitude(x, rate, 440, Math.round(0.5 * rate), Math.round(1.5 * rate));
const files = {};
for (const name of ['mono.mp4', 'mono.m4a', 'mono.webm', 'stereo.mp4']) files[name] = new Blob([await fixture(name)]);

for (const [name, file] of Object.entries(files)) {
  const TONE = toneIn(name);
  const mono = await audio.decodeMono(file);
  check(`${name}: decoded to mono on the page, 2 s long, with its tone`,
    near(mono.duration, 2, 0.1) && near(mono.samples.length / mono.rate, 2, 0.1) && near(toneOf(mono.samples, mono.rate), TONE, 0.01),
    { duration: mono.duration, seconds: mono.samples.length / mono.rate, tone: toneOf(mono.samples, mono.rate) });
  const buffer = await audio.decodeAudioFile(file);
  const left = buffer.getChannelData(0);
  check(`${name}: decoded for playback, with its tone`,
    buffer.numberOfChannels === (name.startsWith('stereo') ? 2 : 1) && near(buffer.duration, 2, 0.1) && near(toneOf(left, buffer.sampleRate), TONE, 0.01),
    { channels: buffer.numberOfChannels, duration: buffer.duration, tone: toneOf(left, buffer.sampleRate) });
  if (name === 'mono.m4a') {
    // The song exported as M4A (the audio export's "mix" of a song without stems).
    const again = await audio.decodeMono(await audio.encodeM4a(buffer));
    check('a one-channel song encodes to M4A and reads back with its tone',
      near(again.samples.length / again.rate, 2, 0.1) && near(toneOf(again.samples, again.rate), TONE, 0.01),
      { seconds: again.samples.length / again.rate, tone: toneOf(again.samples, again.rate) });
  }
  const analysis = await audio.analyseAudio(file);
  check(`${name}: analysed in the worker`, near(analysis.duration, 2, 0.1) && analysis.pcm16k.some((v) => v !== 0),
    { duration: analysis.duration, pcm16k: analysis.pcm16k.length });
}

// Surround: the decoder's samples are refused, and both ways a song is read fall back to Web Audio.
const surround = new Blob([await fixture('surround.m4a')]);
check('surround: the decoder\'s samples are refused', (await audio.decodeMono(surround).then(() => 'read', (e) => e.message)) === audio.MANY_CHANNELS);
const six = await audio.decodeAudioFile(surround);
check('surround: decoded for playback through Web Audio, with its tone',
  six.numberOfChannels === 6 && near(six.duration, 2, 0.1) && near(toneOf(six.getChannelData(0), six.sampleRate), 0.125, 0.01),
  { channels: six.numberOfChannels, duration: six.duration, tone: toneOf(six.getChannelData(0), six.sampleRate) });
const sixAnalysis = await audio.analyseAudio(surround);
check('surround: analysed', near(sixAnalysis.duration, 2, 0.1) && sixAnalysis.pcm16k.some((v) => v !== 0), sixAnalysis.duration);

// The road: the music video attached, a project made, the editor analyses it.
const R = await lab('road');
const E = R.editor;
const store = R.pageStore();
await createProject('mono.mp4', 'video/mp4', 'ភ្លៀងធ្លាក់\nពេលល្ងាច');
const done = await waitFor('the analysis', () => store.get(E.analysis) || store.get(E.analysisError), 30000);
check('the editor analysed the mono video\'s sound', near(store.get(E.analysis)?.duration ?? 0, 2, 0.1) && !store.get(E.analysisError),
  { duration: done.duration, error: store.get(E.analysisError) });
await screenshot('mono-aac-editor.png');
