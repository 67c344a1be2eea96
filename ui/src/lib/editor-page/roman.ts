// Fills in the romanized form of the open project's words while romanized
// lines are shown: once when the page opens and 400 ms after the project
// last changed. A failure is reported once and not retried until romanized
// lines are switched off (and on again).
import { currentProject, replaceProject, type Store } from "../model/editor";
import type { LyricLine, Project } from "../model/schema";
import { messageOf } from "../timing/env";
import { fillRoman, needsRoman, type Romanize } from "../timing/roman";

export const ROMAN_DELAY_MS = 400;
export const ROMANIZATION_FAILED = "Romanization failed";

export interface RomanEnv {
  store: Store;
  romanize: Romanize;
  notify: { error(title: string, description?: string): void };
}

const wantsRoman = (p: Project | null): p is Project =>
  !!p && p.style.text.roman && p.lines.some((line) => line.words.some(needsRoman));

/** True when both lists have the same romanization on every word. */
function sameRoman(a: readonly LyricLine[], b: readonly LyricLine[]): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  return a.every((line, i) => {
    const other = b[i]!;
    return line.words.length === other.words.length && line.words.every((w, j) => w.roman === other.words[j]!.roman);
  });
}

/** Watches the open project until the returned function is called. */
export function watchRomanization(env: RomanEnv, delay = ROMAN_DELAY_MS): () => void {
  const { store } = env;
  let running = false;
  /** A run was asked for while one ran: run again after it (words may have appeared meanwhile). */
  let again = false;
  let failed = false;
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const run = async () => {
    const project = store.get(currentProject);
    if (running) again = true;
    if (stopped || running || failed || !wantsRoman(project)) return;
    running = true;
    try {
      const apply = await fillRoman(project.lines, env.romanize);
      const open = store.get(currentProject);
      if (stopped || open?.id !== project.id) return;
      // A romanizer that gives back what the words already have changes
      // nothing: no new project, so no new save and no new round.
      const lines = apply(open.lines);
      if (!sameRoman(lines, open.lines)) replaceProject((p) => (p.id === open.id ? { ...p, lines: apply(p.lines) } : p), store);
    } catch (err) {
      if (stopped) return;
      failed = true;
      env.notify.error(ROMANIZATION_FAILED, messageOf(err, ROMANIZATION_FAILED));
    } finally {
      running = false;
      if (again) {
        again = false;
        void run();
      }
    }
  };

  const unsubscribe = store.sub(currentProject, () => {
    if (store.get(currentProject)?.style.text.roman === false) failed = false;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      void run();
    }, delay);
  });
  void run();
  return () => {
    stopped = true;
    unsubscribe();
    if (timer !== null) clearTimeout(timer);
  };
}
