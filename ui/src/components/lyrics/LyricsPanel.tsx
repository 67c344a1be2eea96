// Placeholder until the lyrics panel lands.
import type { PlaybackClock } from "@/lib/clock";

export function LyricsPanel(_: { clock: PlaybackClock }) {
  return <div data-testid="lyrics-panel" className="min-h-0 flex-1" />;
}
