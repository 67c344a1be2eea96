// The whole-song automatic alignment behind the align button: separate the
// vocals first when the song has none (desktop app only; a separation
// already running is waited for), align on the vocals or else the full mix,
// and set the project's lines in one edit. Lyrics changed while it aligns
// are aligned again before anything lands. Everything is reported by
// notification; a result that arrives after another project was opened is
// dropped, and its marks are no longer touched.
import { aligning, alignProgress, currentProject, edit, type AlignProgress } from "../model/editor";
import { alignSong, songLyricLines } from "./align";
import { messageOf, type TimingEnv } from "./env";
import { jobScope } from "./jobs";
import { runningSeparation, separateSong, songSamples, waitForVocals } from "./stems";

export const STILL_ANALYZING = "The song is still being analyzed";
export const FULL_MIX = "Aligning on the full mix instead";
export const SEPARATION_FAILED_NOTE = "Vocal separation failed, so timing may be less precise.";
export const VOCALS_FAILED_NOTE = "The vocal track did not load, so timing may be less precise.";

export async function autoAlign(env: TimingEnv): Promise<void> {
  const { store, notify } = env;
  const project = store.get(currentProject);
  if (!project || store.get(aligning) !== null) return;
  const job = jobScope(store, project.id);
  const started = env.now();
  const running = runningSeparation(store);
  const separating = running !== null || (env.native.isDesktop && !project.stems);
  const stage = (s: AlignProgress["stage"]) => {
    if (job.sameScope()) store.set(alignProgress, { stage: s, started, separating });
  };
  store.set(aligning, "all");
  try {
    let { lyrics } = project;
    songLyricLines(lyrics);
    if (separating) {
      stage("separate");
      const separated = await (running ?? separateSong(env, true));
      if (!job.own()) return;
      if (!separated) notify.warning(FULL_MIX, SEPARATION_FAILED_NOTE);
    }
    let vocals: Float32Array | null = null;
    if (store.get(currentProject)?.stems) {
      stage("vocals");
      vocals = await waitForVocals(env).catch(() => null);
      if (!job.own()) return;
      if (!vocals) notify.warning(FULL_MIX, VOCALS_FAILED_NOTE);
    }
    stage("align");
    const samples = vocals ?? songSamples(env);
    if (!samples) throw new Error(STILL_ANALYZING);
    for (;;) {
      const lines = await alignSong(samples, lyrics, vocals, env.native.alignLyrics);
      if (!job.own()) return;
      // Lyrics edited meanwhile (a line's text, a line deleted) are aligned as they are now.
      const now = store.get(currentProject)!.lyrics;
      if (now !== lyrics) {
        lyrics = now;
        continue;
      }
      edit((p) => ({ ...p, lines, alignSource: vocals ? "vocals" : "mix" }), null, store);
      const seconds = Math.round((env.now() - started) / 1000);
      notify.success(`Aligned ${lines.length} lines`, `${vocals ? "On the separated vocals" : "On the full mix"} · ${seconds}s`);
      return;
    }
  } catch (err) {
    if (job.own()) notify.error(messageOf(err, "Alignment failed"));
  } finally {
    if (job.sameScope()) {
      store.set(aligning, null);
      store.set(alignProgress, null);
    }
  }
}
