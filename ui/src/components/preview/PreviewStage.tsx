// Placeholder until the live preview lands.
import type { PlaybackClock } from "@/lib/clock";

export function PreviewStage(_: { clock: PlaybackClock }) {
  return <div data-testid="preview-stage" className="h-full min-h-0" />;
}
