// Placeholder until the header and tabs land.
import type { PlaybackClock } from "@/lib/clock";
import { LyricsPanel } from "@/components/lyrics";

export function Sidebar({ clock }: { clock: PlaybackClock }) {
  return (
    <div data-testid="sidebar" className="flex h-full min-h-0 flex-col">
      <LyricsPanel clock={clock} />
    </div>
  );
}
