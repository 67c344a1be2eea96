// The lyric line at the playhead: the last of the leading lines whose first
// word has started (50 ms early), stopping at a line without words.
import type { LyricLine } from "@/lib/model/schema";

export const ACTIVE_LEAD = 0.05;

export function activeLineAt(lines: readonly LyricLine[], t: number): string | null {
  let id: string | null = null;
  for (const line of lines) {
    const first = line.words[0];
    if (!first || first.start > t + ACTIVE_LEAD) break;
    id = line.id;
  }
  return id;
}
