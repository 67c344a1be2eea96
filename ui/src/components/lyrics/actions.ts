// What the lyrics panel's buttons and inputs do, over a timing environment:
// import a timing file, clear the timing, commit a line's text or its
// romanization, re-align one line, delete a line, mute its vocals. Each
// change is one undo step; a failure is shown and changes nothing.
import { aligning, currentDuration, currentProject, edit, vocalsPcm } from "@/lib/model/editor";
import type { LyricLine } from "@/lib/model/schema";
import { alignLine } from "@/lib/timing/align";
import { messageOf, type TimingEnv } from "@/lib/timing/env";
import { parseTiming } from "@/lib/timing/import";
import { claimAlignment, jobScope } from "@/lib/timing/jobs";
import { realignSamples } from "@/lib/timing/stems";
import { lineText, lyricsText } from "@/lib/timing/text";
import {
  committedRoman, committedText, realignRange, withLineMuteToggled, withLineText, withLineWords, withoutLine,
} from "./rules";

export const INVALID_FILE = "Invalid file";
export const REALIGN_FAILED = "Could not re-align this line";
export const VOCALS_LOADING = "The vocal track is still loading";

const lineOf = (env: TimingEnv, lineId: string): LyricLine | null =>
  env.store.get(currentProject)?.lines.find((l) => l.id === lineId) ?? null;

/** Reads a word-timing file into the project's lines and lyrics; gives the line count, or null on failure. */
export async function importTiming(env: TimingEnv, file: Blob): Promise<number | null> {
  try {
    const lines = parseTiming(await file.text());
    edit((p) => ({ ...p, lines, lyrics: lyricsText(lines) }), null, env.store);
    env.notify.success(`Imported ${lines.length} lines`);
    return lines.length;
  } catch (err) {
    env.notify.error(messageOf(err, INVALID_FILE));
    return null;
  }
}

/** Drops every timed line; the lyrics text stays. */
export function clearTiming(env: TimingEnv): void {
  edit((p) => (p.lines.length > 0 ? { ...p, lines: [] } : p), null, env.store);
}

/**
 * Aligns one line again between its neighbours, on the vocals when loaded
 * (else the song), and gives it the new words. While another alignment runs
 * it waits for it and then aligns the line as it is by then; a result for a
 * text the line no longer has is dropped (the newer text is re-aligned after).
 */
export async function realignLine(env: TimingEnv, lineId: string): Promise<void> {
  const { store } = env;
  const opened = store.get(currentProject);
  if (!opened || !opened.lines.some((l) => l.id === lineId)) return;
  const job = jobScope(store, opened.id);
  if (store.get(aligning) === null) store.set(aligning, lineId);
  else if (!(await claimAlignment(store, job, lineId))) return;
  try {
    const project = store.get(currentProject)!;
    const index = project.lines.findIndex((l) => l.id === lineId);
    const line = project.lines[index];
    if (!line) return;
    const samples = realignSamples(env);
    if (!samples) throw new Error(VOCALS_LOADING);
    const { from, to } = realignRange(project.lines, index, store.get(currentDuration));
    const text = lineText(line);
    const words = await alignLine(samples, text, from, to, store.get(vocalsPcm), env.native.alignLyrics);
    // A line without words would lose its text.
    if (words.length === 0) throw new Error(REALIGN_FAILED);
    if (!job.own()) return;
    edit((p) => (p.lines.some((l) => l.id === lineId && lineText(l) === text) ? withLineWords(p, lineId, words) : p), null, store);
  } catch (err) {
    if (job.own()) env.notify.error(messageOf(err, REALIGN_FAILED));
  } finally {
    if (job.sameScope()) store.set(aligning, null);
  }
}

/** A typed line text: a new one is spread over the line's old range (one step), then the line is re-aligned. */
export async function commitLineText(env: TimingEnv, lineId: string, typed: string): Promise<void> {
  const line = lineOf(env, lineId);
  const text = line && committedText(line, typed);
  if (!line || !text) return;
  edit((p) => withLineText(p, line, text), null, env.store);
  await realignLine(env, lineId);
}

/** A typed romanized text spread over the line's words; typing on in the same line is one step. */
export function commitRoman(env: TimingEnv, lineId: string, typed: string): void {
  const line = lineOf(env, lineId);
  const next = line && committedRoman(line, typed);
  if (!next) return;
  edit((p) => ({ ...p, lines: p.lines.map((l) => (l.id === lineId ? next : l)) }), `roman.${lineId}`, env.store);
}

export function deleteLine(env: TimingEnv, lineId: string): void {
  edit((p) => (p.lines.some((l) => l.id === lineId) ? withoutLine(p, lineId) : p), null, env.store);
}

export function toggleLineMute(env: TimingEnv, lineId: string): void {
  edit((p) => {
    const line = p.lines.find((l) => l.id === lineId);
    return line ? withLineMuteToggled(p, line) : p;
  }, null, env.store);
}
