// The whole-song automatic alignment behind the align button: separate the
// vocals first when the song has none (desktop app only), align on the
// vocals or else the full mix, and set the project's lines in one edit.
// Everything is reported by notification; a result that arrives after
// another project was opened is dropped.
import { aligning, alignProgress, currentProject, edit, type AlignProgress } from "../model/editor";
import { alignSong, songLyricLines } from "./align";
import { messageOf, type TimingEnv } from "./env";
import { separateSong, songSamples, waitForVocals } from "./stems";

export const STILL_ANALYZING = "The song is still being analyzed";

export async function autoAlign(env: TimingEnv): Promise<void> {
  const { store, notify } = env;
  const project = store.get(currentProject);
  if (!project || store.get(aligning) !== null) return;
  const started = env.now();
  const separating = env.native.isDesktop && !project.stems;
  const stillOpen = () => store.get(currentProject)?.id === project.id;
  const stage = (s: AlignProgress["stage"]) => store.set(alignProgress, { stage: s, started, separating });
  store.set(aligning, "all");
  try {
    const { lyrics } = project;
    songLyricLines(lyrics);
    if (separating) {
      stage("separate");
      const separated = await separateSong(env, true);
      if (!stillOpen()) return;
      if (!separated) notify.warning("Aligning on the full mix instead", "Vocal separation failed, so timing may be less precise.");
    }
    let vocals: Float32Array | null = null;
    if (store.get(currentProject)?.stems) {
      stage("vocals");
      vocals = await waitForVocals(env);
    }
    stage("align");
    const samples = vocals ?? songSamples(env);
    if (!samples) throw new Error(STILL_ANALYZING);
    const lines = await alignSong(samples, lyrics, vocals, env.native.alignLyrics);
    if (!stillOpen()) return;
    edit((p) => ({ ...p, lines, alignSource: vocals ? "vocals" : "mix" }), null, store);
    const seconds = Math.round((env.now() - started) / 1000);
    notify.success(`Aligned ${lines.length} lines`, `${vocals ? "On the separated vocals" : "On the full mix"} · ${seconds}s`);
  } catch (err) {
    if (stillOpen()) notify.error(messageOf(err, "Alignment failed"));
  } finally {
    store.set(aligning, null);
    store.set(alignProgress, null);
  }
}
