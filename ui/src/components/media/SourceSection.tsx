// "Source": the song's kind, name and length.
import { useAtomValue } from "jotai";
import { FileAudio, FileVideo } from "lucide-react";
import { Section } from "@/components/controls";
import { formatTime } from "@/lib/clock/format";
import { currentDuration, currentMediaName, currentMode } from "@/lib/model/editor";

export function SourceSection() {
  const mode = useAtomValue(currentMode);
  const mediaName = useAtomValue(currentMediaName);
  const duration = useAtomValue(currentDuration);
  if (!mode) return null;
  const video = mode === "video";
  return (
    <Section title="Source">
      <div data-testid="media-source" className="flex items-center gap-2 rounded-md bg-input p-2">
        <span className="flex size-8 shrink-0 items-center justify-center rounded-md bg-inset text-muted-foreground [&_svg]:size-4">
          {video ? <FileVideo /> : <FileAudio />}
        </span>
        <div className="min-w-0 flex-1">
          <div className="truncate text-xs" title={mediaName}>{mediaName}</div>
          <div className="text-xxs text-muted-foreground">
            {video ? "Video" : "Audio"} · {formatTime(duration, false)}
          </div>
        </div>
      </div>
    </Section>
  );
}
