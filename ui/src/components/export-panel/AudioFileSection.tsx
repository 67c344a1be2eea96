// The "Audio file" section under the video export: the source (the mix, or
// with stems the vocals or the background), WAV or M4A, and "Export audio".
import { useState } from "react";
import { useAtomValue, useStore } from "jotai";
import { flushSync } from "react-dom";
import { toast } from "sonner";
import { FieldRow, Section, Segmented } from "@/components/controls";
import { Button } from "@/components/ui/button";
import { showError } from "@/lib/app/notify";
import { audioExportError, audioExportNotice, type AudioExportFormat, type AudioExportSource } from "@/lib/audio/export-audio";
import type { PlaybackClock } from "@/lib/clock";
import {
  AUDIO_SOURCE_LABELS, audioButtonEnabled, audioButtonText, audioSources, effectiveAudioSource,
} from "@/lib/export/audio-section";
import { runAudioExport } from "@/lib/export/panel-run";
import type { ChannelChoice } from "@/lib/export/panel-state";
import { analysis, currentMode, currentStems, stemsReady } from "@/lib/model/editor";
import { revealInFolder, revealLabel } from "@/lib/native";

const FORMAT_ITEMS: { value: AudioExportFormat; label: string }[] = [
  { value: "wav", label: "WAV" },
  { value: "m4a", label: "M4A" },
];

export function AudioFileSection({ clock, channels }: { clock: PlaybackClock; channels: ChannelChoice }) {
  const store = useStore();
  const open = useAtomValue(currentMode) !== null;
  const hasStems = useAtomValue(currentStems) !== null;
  const ready = useAtomValue(analysis) !== null;
  const stems = useAtomValue(stemsReady);
  const [chosen, setChosen] = useState<AudioExportSource>("mix");
  const [format, setFormat] = useState<AudioExportFormat>("wav");
  const [progress, setProgress] = useState<number | null>(null);
  if (!open) return null;
  const source = effectiveAudioSource(chosen, hasStems);

  const run = async () => {
    setProgress(0);
    try {
      const result = await runAudioExport(store, { source, format, channels, onProgress: setProgress, pause: () => clock.pause() });
      // The button is back before the notice shows (the toaster commits its
      // notices at once, ahead of an update this callback left pending).
      flushSync(() => setProgress(null));
      const notice = audioExportNotice(result);
      const { path } = result;
      toast.success(notice.title, {
        description: notice.description,
        action: path ? { label: revealLabel, onClick: () => void revealInFolder(path).catch(showError) } : undefined,
      });
    } catch (err) {
      flushSync(() => setProgress(null));
      toast.error(audioExportError(err));
    }
  };

  return (
    <Section title="Audio file">
      {hasStems && (
        // Three choices do not fit beside a label in the narrow column: the label goes above.
        <div role="group" aria-label="Source" className="flex flex-col gap-1">
          <span className="text-xs text-muted-foreground">Source</span>
          <Segmented value={source} items={audioSources(true).map((s) => ({ value: s, label: AUDIO_SOURCE_LABELS[s] }))} onChange={setChosen} />
        </div>
      )}
      <FieldRow label="Format">
        <Segmented value={format} items={FORMAT_ITEMS} onChange={setFormat} />
      </FieldRow>
      <Button data-testid="export-audio" variant="secondary"
        disabled={!audioButtonEnabled({ analysisReady: ready, progress, source, stemsReady: stems })} onClick={() => void run()}>
        {audioButtonText(progress)}
      </Button>
    </Section>
  );
}
