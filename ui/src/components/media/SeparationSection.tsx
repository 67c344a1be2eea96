// "Vocal separation": separating the song (desktop app only), its progress,
// then the choice between the original and the stems, the vocals' level,
// and removing the stems.
import { useAtomValue, useStore } from "jotai";
import { AudioLines } from "lucide-react";
import { FieldRow, Section, Segmented, Slider } from "@/components/controls";
import { Button } from "@/components/ui/button";
import { useTimingEnv } from "@/components/lyrics/timing-env";
import { currentAudioTrack, currentStems, currentVocals, edit, separationStartedAt } from "@/lib/model/editor";
import type { AudioTrack } from "@/lib/model/enums";
import { messageOf } from "@/lib/timing/env";
import { removeStems, separateSong } from "@/lib/timing/stems";
import { SeparationProgress } from "./SeparationProgress";
import { readVocalsLevel, vocalsLevelText } from "./rules";

const TRACKS = [
  { value: "original" as AudioTrack, label: "Original" },
  { value: "instrumental" as AudioTrack, label: "Stems" },
];

export function SeparationSection() {
  const env = useTimingEnv();
  const store = useStore();
  const hasStems = useAtomValue(currentStems) !== null;
  const audioTrack = useAtomValue(currentAudioTrack);
  const vocals = useAtomValue(currentVocals);
  const startedAt = useAtomValue(separationStartedAt);
  if (!vocals || !audioTrack) return null;
  const running = startedAt !== null;
  const stems = hasStems && !running;
  const { isDesktop } = env.native;
  return (
    <Section
      title="Vocal separation"
      actions={stems && (
        <Button variant="ghost" size="xs" onClick={() => void removeStems(env).catch((err: unknown) => env.notify.error(messageOf(err, "The stems could not be removed")))}>
          Remove stems
        </Button>
      )}
    >
      {running && <SeparationProgress startedAt={startedAt} />}
      {stems && (
        <>
          <FieldRow label="Audio">
            <Segmented
              value={audioTrack}
              items={TRACKS}
              onChange={(track) => edit((p) => (p.audioTrack === track ? p : { ...p, audioTrack: track }), null, store)}
            />
          </FieldRow>
          {audioTrack === "instrumental" && (
            <FieldRow label="Vocals">
              <Slider
                aria-label="Vocals"
                value={vocals.level}
                min={0}
                max={1}
                step={0.01}
                format={vocalsLevelText}
                parse={readVocalsLevel}
                onChange={(level) => edit((p) => (p.vocals.level === level ? p : { ...p, vocals: { ...p.vocals, level } }), "vocals.level", store)}
              />
            </FieldRow>
          )}
        </>
      )}
      {!running && !stems && (
        <>
          <Button variant="secondary" size="sm" disabled={!isDesktop} onClick={() => void separateSong(env)}>
            <AudioLines />
            Separate vocals
          </Button>
          <p data-testid="separation-note" className="text-xxs text-muted-foreground">
            {isDesktop
              ? "Splits the song into instrumental and vocals on your machine. Makes a true karaoke track and sharper alignment."
              : "Vocal separation runs in the Vornaki desktop app."}
          </p>
        </>
      )}
    </Section>
  );
}
