// The timeline inside the editor page, with the real song element and stem
// mixer: a click on a timed row's time while paused brings the playhead into
// the timeline's view; "Fit" shows the whole of a 240 s song although the view
// was scrolled to 62.5 s; the loop turned on over the song carries over to the
// stems and back (the stems really loop), and the loop turned on over the
// stems is not on in the next project.
// Screenshots: timeline-editor-seek.png, timeline-editor-fit.png,
// timeline-editor-loop.png, timeline-editor-next.png.
// vnk-test-timeout: 300
const L = await lab('editor');
const E = L.editor;
const cells = L.getDefaultStore();
const clock = L.playbackClock();
const mixer = L.stemMixer;
const near = (a, b, eps = 0.01) => Math.abs(a - b) < eps;
const rect = (e) => e.getBoundingClientRect();
const word = (text, start, end) => ({ text, start, end });

const longId = await L.storeProject({
  name: 'Long song', audioTrack: 'original',
  lines: [
    { id: 'l0', words: [word('ខ្ញុំ', 2, 2.6), word('ស្រឡាញ់', 2.6, 3.4)] },
    { id: 'l1', words: [word('អ្នក', 60, 61)] },
    { id: 'l2', words: [word('ភ្លៀង', 200, 200.8), word('ធ្លាក់', 200.8, 201.6)] },
  ],
}, 240, { stems: true });
const nextId = await L.storeProject({
  name: 'Next song', audioTrack: 'instrumental',
  lines: [{ id: 'n0', words: [word('ពេល', 1, 2), word('ល្ងាច', 2, 3)] }],
}, 20, { stems: true });

async function open(id) {
  location.hash = '#/project/' + id;
  await waitFor('the editor', () => document.querySelector('[data-testid="editor"][data-ready]') && cells.get(E.currentProject)?.id === id, 20000);
  await waitFor('the analysis', () => cells.get(E.analysis) || cells.get(E.analysisError), 60000);
  await waitFor('the stems', () => cells.get(E.stemsReady), 60000);
}
const view = () => byTestId('timeline');
const zoom = () => cells.get(E.timelineZoom);
const playheadInView = () => {
  const x = rect(byTestId('timeline-playhead')).left;
  return x >= rect(view()).left && x <= rect(view()).right;
};
const loopLabel = () => (byRole('button', 'Loop').length ? 'Loop' : byRole('button', 'Disable loop').length ? 'Disable loop' : 'none');
const song = () => byTestId('editor-media');

await open(longId);
await waitFor('the opening jump', () => near(clock.time(), 2.3) && clock.element() === song(), 20000);
check('the long song opens paused on its first lyric, the playhead in view', clock.paused && playheadInView(), clock.time());

// --- A seek while paused: a click on the third row's time brings the playhead into view.
{
  const row = await waitFor('the timed rows', () => allByTestId('lyric-row')[2]);
  press(row.querySelector('span'));
  // The playhead has moved once its pill reads the new time (on the clock's next frame).
  await waitFor('the seek', () => near(clock.time(), 200) && byTestId('timeline-playhead-time').textContent === '3:20.00', 20000);
  await waitFor('the view to follow', () => playheadInView(), 20000).catch(() => null);
  check('a click on a row\'s time while paused seeks to its line', near(clock.time(), 200) && clock.paused, clock.time());
  check('and the timeline brings the playhead into view', playheadInView(),
    { playhead: rect(byTestId('timeline-playhead')).left, view: [rect(view()).left, rect(view()).right], scroll: view().scrollLeft });
  await screenshot('timeline-editor-seek.png');
}

// --- "Fit" while the view is scrolled to 62.5 s shows the whole song.
{
  view().scrollLeft = 62.5 * zoom();
  await waitFor('the scroll', () => near(view().scrollLeft / zoom(), 62.5, 0.02));
  press(byRole('button', 'Fit')[0]);
  const fit = (view().clientWidth - 60) / 240;
  const shown = () => [view().scrollLeft / zoom(), (view().scrollLeft + view().clientWidth) / zoom()];
  await waitFor('the fit', () => near(zoom(), fit, 1e-6) && shown()[0] < 0.01, 20000).catch(() => null);
  check('Fit zooms so the song fills the view less 60 px', near(zoom(), fit, 1e-6), [zoom(), fit]);
  check('Fit shows the song from 0 s to its end at 240 s', shown()[0] < 0.01 && shown()[1] >= 240, shown());
  await screenshot('timeline-editor-fit.png');
}

// --- The loop goes with the playback from the song to the stems and back.
{
  press(byRole('button', 'Loop')[0]);
  await waitFor('the loop on', () => loopLabel() === 'Disable loop');
  check('the loop is on for the song', song().loop === true, song().loop);
  press(byRole('tab', 'Media')[0]);
  press(await waitFor('the audio choice', () => byRole('button', 'Stems')[0]));
  await waitFor('the stems playing', () => clock.element() === mixer, 20000);
  await waitFor('the loop button', () => loopLabel() === 'Disable loop', 5000).catch(() => null);
  check('on the stems the button still reads "Disable loop"', loopLabel() === 'Disable loop', loopLabel());
  check('and the mixer loops', mixer.loop === true, mixer.loop);
  // The stems play past their end and start again at 0.
  clock.seek(239.2);
  clock.play();
  let highest = 0;
  const wrapped = await waitFor('the stems to start again', () => {
    highest = Math.max(highest, mixer.currentTime);
    return highest > 239.3 && mixer.currentTime < 5 && !mixer.paused;
  }, 20000).catch(() => false);
  check('playing past the end, the stems start again at 0', wrapped, { highest, now: mixer.currentTime, paused: mixer.paused });
  clock.pause();
  await screenshot('timeline-editor-loop.png');
  press(byRole('button', 'Original')[0]);
  await waitFor('the song playing', () => clock.element() === song(), 20000);
  check('back on the song the loop is still on', song().loop === true && loopLabel() === 'Disable loop', [song().loop, loopLabel()]);
  // Off on the song, then on again over the stems.
  press(byRole('button', 'Disable loop')[0]);
  await waitFor('the loop off', () => loopLabel() === 'Loop' && song().loop === false);
  press(byRole('button', 'Stems')[0]);
  await waitFor('the stems playing', () => clock.element() === mixer, 20000);
  await waitFor('the loop button', () => loopLabel() === 'Loop', 5000).catch(() => null);
  check('turned off over the song, the loop is off on the stems', loopLabel() === 'Loop' && mixer.loop === false, [loopLabel(), mixer.loop]);
  press(byRole('button', 'Loop')[0]);
  await waitFor('the loop on', () => loopLabel() === 'Disable loop');
  check('turned on over the stems, the mixer loops', mixer.loop === true, mixer.loop);
}

// --- The next project opens without the loop, on its stems.
{
  await open(nextId);
  await waitFor('its stems playing', () => clock.element() === mixer, 20000);
  await waitFor('the loop button', () => loopLabel() === 'Loop', 5000).catch(() => null);
  check('the next project opens with the loop off', loopLabel() === 'Loop' && mixer.loop === false, [loopLabel(), mixer.loop]);
  await screenshot('timeline-editor-next.png');
}
