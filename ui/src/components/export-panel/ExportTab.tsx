// The inspector's export tab: the video export panel, then the audio file
// section, sharing the channel choice ("Stereo" or "Karaoke L/R").
import { useState } from "react";
import type { PlaybackClock } from "@/lib/clock";
import type { ChannelChoice } from "@/lib/export/panel-state";
import { AudioFileSection } from "./AudioFileSection";
import { VideoExportPanel } from "./VideoExportPanel";

export function ExportTab({ clock }: { clock: PlaybackClock }) {
  const [channels, setChannels] = useState<ChannelChoice>("stereo");
  return (
    <div data-testid="export-tab">
      <VideoExportPanel clock={clock} channels={channels} onChannels={setChannels} />
      <AudioFileSection clock={clock} channels={channels} />
    </div>
  );
}
