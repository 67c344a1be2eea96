// The lyrics panel's rules, apart from React: which view shows, the align
// button's label and state, a row's time and number, a line's vocal mute,
// the range a line is re-aligned in, and the project after a line's text,
// romanization or words change (the lyrics text rebuilt from the lines).
import type { AlignProgress } from "@/lib/model/editor";
import type { LyricLine, LyricWord, Project } from "@/lib/model/schema";
import { coversRange, removeMute, type MuteRange } from "@/lib/audio/mutes";
import { formatTime } from "@/lib/clock/format";
import { withMute } from "@/lib/timeline/mute-lane";
import { distributeRoman, needsRoman, romanLine } from "@/lib/timing/roman";
import { spreadWords } from "@/lib/timing/spread";
import { lineText, lyricLines, lyricsText } from "@/lib/timing/text";

export type LyricsView = "text" | "timed";

/** Timed lines when there are lines, else the text. */
export const openingView = (lineCount: number): LyricsView => (lineCount > 0 ? "timed" : "text");

/** The view after the number of lines changed: lines that appear show, no lines show the text. */
export function viewAfterLines(view: LyricsView, before: number, after: number): LyricsView {
  if (after === 0) return "text";
  if (before === 0) return "timed";
  return view;
}

export const ALIGN_STAGE_LABELS: Record<AlignProgress["stage"], string> = {
  separate: "Separating vocals…",
  vocals: "Reading the vocals…",
  align: "Aligning lyrics…",
};

/** The align button's label: the running stage, else what pressing it does. */
export function alignLabel(progress: AlignProgress | null, hasLines: boolean): string {
  if (progress) return ALIGN_STAGE_LABELS[progress.stage];
  return hasLines ? "Re-align all lines" : "Align lyrics to the vocals";
}

export interface AlignState {
  analysisReady: boolean;
  lyrics: string;
  aligning: string | null;
}

/** The align button waits for the analysis, some lyrics, and no alignment running. */
export const alignDisabled = ({ analysisReady, lyrics, aligning }: AlignState): boolean =>
  !analysisReady || lyricLines(lyrics).length === 0 || aligning !== null;

export const lineCountText = (lyrics: string): string => `${lyricLines(lyrics).length} lines`;

/** A row's time: its first word's start as m:ss. */
export const rowTime = (line: LyricLine): string => formatTime(line.words[0]?.start ?? 0, false);
/** A row's number from 1, at least two digits, after a dot. */
export const rowNumber = (index: number): string => `.${String(index + 1).padStart(2, "0")}`;

/** The vocals a line's mute covers: a little before its first word to a little after its last. */
export function lineMuteRange(line: LyricLine): MuteRange | null {
  const first = line.words[0];
  const last = line.words[line.words.length - 1];
  if (!first || !last) return null;
  return { start: Math.max(0, first.start - 0.05), end: last.end + 0.1 };
}

export function lineMuted(project: Pick<Project, "vocals">, line: LyricLine): boolean {
  const range = lineMuteRange(line);
  return range !== null && coversRange(project.vocals.mutes, range);
}

/** Whether the line's vocals are muted; null without stems or words (no toggle). */
export function lineMuteState(project: Pick<Project, "stems" | "vocals">, line: LyricLine): boolean | null {
  return project.stems && line.words.length > 0 ? lineMuted(project, line) : null;
}

export const muteLabel = (muted: boolean): string => (muted ? "Unmute vocals on this line" : "Mute vocals on this line");

/** The project with the line's vocals muted, or unmuted when they are: the stems play, the vocals audible. */
export function withLineMuteToggled(project: Project, line: LyricLine): Project {
  const range = lineMuteRange(line);
  if (!range) return project;
  const on = withMute(project, range);
  if (!lineMuted(project, line)) return on;
  return { ...on, vocals: { ...on.vocals, mutes: removeMute(project.vocals.mutes, range) } };
}

/** Where a line is searched for: from the previous line's end (or 0) to the next line's start (or the song's end). */
export function realignRange(lines: readonly LyricLine[], index: number, duration: number): { from: number; to: number } {
  const before = lines[index - 1];
  const after = lines[index + 1];
  return {
    from: before?.words[before.words.length - 1]?.end ?? 0,
    to: after?.words[0]?.start ?? duration,
  };
}

/** The trimmed typed text when it is a new text for the line, else null (the row is restored). */
export function committedText(line: LyricLine, typed: string): string | null {
  const text = typed.trim();
  return text && text !== lineText(line) ? text : null;
}

/** The project with new words for one line and its lyrics text rebuilt. */
export function withLineWords(project: Project, lineId: string, words: LyricWord[]): Project {
  const lines = project.lines.map((l) => (l.id === lineId ? { ...l, words } : l));
  return { ...project, lines, lyrics: lyricsText(lines) };
}

/** A new text for a line, spread evenly over the line's old time range. */
export function withLineText(project: Project, line: LyricLine, text: string): Project {
  const start = line.words[0]?.start ?? 0;
  const end = line.words[line.words.length - 1]?.end ?? start + 1;
  return withLineWords(project, line.id, spreadWords(text, start, end));
}

export function withoutLine(project: Project, lineId: string): Project {
  const lines = project.lines.filter((l) => l.id !== lineId);
  return { ...project, lines, lyrics: lyricsText(lines) };
}

export const romanPlaceholder = (line: LyricLine): string => (line.words.some(needsRoman) ? "Romanizing…" : "Romanized text");

/** The line with a typed romanized text, or null when it reads as the shown one. */
export function committedRoman(line: LyricLine, typed: string): LyricLine | null {
  const text = typed.trim();
  return text === romanLine(line) ? null : distributeRoman(line, text);
}
