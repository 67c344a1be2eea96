// Placeholder until the export panel lands.
import type { PlaybackClock } from "@/lib/clock";

export function ExportTab(_: { clock: PlaybackClock }) {
  return <p className="p-3 text-xs text-muted-foreground">Export settings appear here.</p>;
}
