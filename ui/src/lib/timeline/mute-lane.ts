// The vocals lane's muted ranges: a sweep that mutes (or, when short, seeks),
// moving and resizing a range, removing one, and the vocals on/off toggle.
import { addMute, normalizeMutes, type MuteRange } from "../audio/mutes";
import type { Project } from "../model/schema";

/** Sweeps shorter than this are clicks. */
export const CLICK_SWEEP = 0.1;
export const MIN_RESIZED = 0.05;

export type MutePart = "move" | "start" | "end";

export type SweepResult = { kind: "seek"; time: number } | { kind: "mute"; range: MuteRange };

/** What a press at `from` and release at `to` (seconds) on the empty lane does. */
export function sweepResult(from: number, to: number): SweepResult {
  const a = Math.max(0, from);
  const b = Math.max(0, to);
  if (Math.abs(b - a) < CLICK_SWEEP) return { kind: "seek", time: b };
  return { kind: "mute", range: { start: Math.min(a, b), end: Math.max(a, b) } };
}

/** The project with `range` muted, playing the stems with the vocals on. */
export function withMute(project: Project, range: MuteRange): Project {
  return {
    ...project,
    audioTrack: "instrumental",
    vocals: { level: project.vocals.level || 1, mutes: addMute(project.vocals.mutes, range) },
  };
}

/** A range after dragging `part` by `shift` seconds; `range` is as at the press. */
export function draggedMute(range: MuteRange, part: MutePart, shift: number): MuteRange {
  const { start, end } = range;
  switch (part) {
    case "move": {
      const moved = Math.max(0, start + shift);
      return { start: moved, end: moved + (end - start) };
    }
    case "start":
      return { start: Math.min(end - MIN_RESIZED, Math.max(0, start + shift)), end };
    case "end":
      return { start, end: Math.max(start + MIN_RESIZED, end + shift) };
  }
}

const withMutes = (project: Project, mutes: MuteRange[]): Project => ({
  ...project,
  vocals: { ...project.vocals, mutes },
});

/** The project with range `index` replaced (not yet normalized, so it can be dragged on). */
export const replaceMuteAt = (project: Project, index: number, range: MuteRange): Project =>
  withMutes(
    project,
    project.vocals.mutes.map((r, i) => (i === index ? range : r)),
  );

export const normalizedMutes = (project: Project): Project => withMutes(project, normalizeMutes(project.vocals.mutes));

/** Whether two ranges have the same times. */
export const sameMute = (a: MuteRange, b: MuteRange): boolean => a.start === b.start && a.end === b.end;

/** The place of the range with `range`'s times, or -1 when there is none. */
export const indexOfMute = (mutes: readonly MuteRange[], range: MuteRange): number =>
  mutes.findIndex((r) => sameMute(r, range));

export const removeMuteAt = (project: Project, index: number): Project =>
  withMutes(
    project,
    project.vocals.mutes.filter((_, i) => i !== index),
  );

/**
 * Turning the vocals off remembers their level and sets 0; on restores it.
 * Either way the stems play.
 */
export function toggledVocals(project: Project, remembered: number): { project: Project; remembered: number } {
  const level = project.vocals.level;
  const off = level > 0;
  return {
    remembered: off ? level : remembered,
    project: { ...project, audioTrack: "instrumental", vocals: { ...project.vocals, level: off ? 0 : remembered } },
  };
}
