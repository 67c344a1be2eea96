// The video export panel: "Frame", "Audio" (with stems), "Encoding" and
// "Output", then "Export video", its progress with "Cancel", or the
// finished file. The aspect and the audio track are project fields; the
// other choices live as long as the panel.
import { useEffect, useReducer, useRef, useState } from "react";
import { useAtomValue, useStore } from "jotai";
import { RectangleHorizontal, RectangleVertical, Square } from "lucide-react";
import { toast } from "sonner";
import { FieldRow, Section, Segmented, SelectField } from "@/components/controls";
import { Button } from "@/components/ui/button";
import { browserDownload } from "@/lib/audio/export-audio";
import type { PlaybackClock } from "@/lib/clock";
import { keepCodec } from "@/lib/export/codecs";
import { videoExportError } from "@/lib/export/export-video";
import { runVideoExport } from "@/lib/export/panel-run";
import {
  canExportVideo, exportPanelStep, IDLE, outputText, releasedUrl, sizeOptions, type ChannelChoice, type ExportPanelState,
} from "@/lib/export/panel-state";
import {
  codecLabel, CONTAINER_LABELS, CONTAINERS, DEFAULT_EXPORT_SETTINGS, FRAME_RATES, frameSize, QUALITIES, QUALITY_LABELS,
  type Container, type ExportCodec, type ExportQuality, type FrameRate, type Resolution,
} from "@/lib/export/settings";
import type { Aspect, AudioTrack } from "@/lib/model/enums";
import { analysis, currentAspect, currentAudioTrack, currentDuration, currentMode, currentStems, edit } from "@/lib/model/editor";
import type { Project } from "@/lib/model/schema";
import { ExportDone, ExportRunning } from "./ExportStatus";
import { useOfferedCodecs } from "./use-offered-codecs";

// The column is narrow: each aspect shows its shape and ratio, its full label as tooltip.
const aspectItem = (value: Aspect, label: string, Shape: typeof Square, ratio: string) => ({
  value, label, icon: <span className="flex items-center gap-1"><Shape />{ratio}</span>,
});
const ASPECT_ITEMS = [
  aspectItem("landscape", "Landscape 16:9", RectangleHorizontal, "16:9"),
  aspectItem("square", "Square 1:1", Square, "1:1"),
  aspectItem("portrait", "Portrait 9:16", RectangleVertical, "9:16"),
];
const TRACK_ITEMS: { value: AudioTrack; label: string }[] = [
  { value: "original", label: "Original" },
  { value: "instrumental", label: "Stems" },
];
const CHANNEL_ITEMS: { value: ChannelChoice; label: string }[] = [
  { value: "stereo", label: "Stereo" },
  { value: "karaoke-lr", label: "Karaoke L/R" },
];
const FPS_ITEMS = FRAME_RATES.map((f) => ({ value: String(f) as `${FrameRate}`, label: String(f) }));
const QUALITY_ITEMS = QUALITIES.map((q) => ({ value: q, label: QUALITY_LABELS[q] }));
const CONTAINER_ITEMS = CONTAINERS.map((c) => ({ value: c, label: CONTAINER_LABELS[c] }));

export interface VideoExportPanelProps {
  clock: PlaybackClock;
  channels: ChannelChoice;
  onChannels(channels: ChannelChoice): void;
}

export function VideoExportPanel({ clock, channels, onChannels }: VideoExportPanelProps) {
  const store = useStore();
  // Narrow cells: a drag on the timeline must not re-render the panel.
  const open = useAtomValue(currentMode) !== null;
  const aspect = useAtomValue(currentAspect);
  const stems = useAtomValue(currentStems);
  const audioTrack = useAtomValue(currentAudioTrack);
  const ready = useAtomValue(analysis) !== null;
  const songLength = useAtomValue(currentDuration);
  const [resolution, setResolution] = useState<Resolution>(DEFAULT_EXPORT_SETTINGS.resolution);
  const [fps, setFps] = useState<FrameRate>(DEFAULT_EXPORT_SETTINGS.fps);
  const [quality, setQuality] = useState<ExportQuality>(DEFAULT_EXPORT_SETTINGS.quality);
  const [container, setContainer] = useState<Container>(DEFAULT_EXPORT_SETTINGS.container);
  const [codec, setCodec] = useState<ExportCodec>(DEFAULT_EXPORT_SETTINGS.codec);
  const [state, dispatch] = useReducer(exportPanelStep, IDLE);
  const abort = useRef<AbortController | null>(null);
  const size = frameSize(aspect, resolution);
  const offered = useOfferedCodecs(container, size.width, size.height);
  const running = state.kind === "running";

  useEffect(() => {
    if (offered) setCodec((chosen) => keepCodec(chosen, offered));
  }, [offered]);
  useReleaseUrl(state);
  // An export still running when the panel goes away is cancelled.
  useEffect(() => () => abort.current?.abort(), []);

  if (!open) return <p className="p-3 text-xs text-muted-foreground">No project is open.</p>;
  const setProjectField = <K extends "aspect" | "audioTrack">(field: K, value: Project[K]) => {
    if (!running) edit((p) => (p[field] === value ? p : { ...p, [field]: value }), `export.${field}`, store);
  };

  const start = async () => {
    const controller = new AbortController();
    abort.current = controller;
    dispatch({ type: "start", at: performance.now() });
    try {
      const result = await runVideoExport(store, {
        settings: { aspect, resolution, fps, quality, container, codec }, channels, signal: controller.signal,
        onProgress: (fraction) => dispatch({ type: "progress", fraction }), pause: () => clock.pause(),
        hold: () => clock.hold(),
      });
      dispatch({ type: "finished", url: URL.createObjectURL(result.blob), path: result.path, size: result.size, fileName: result.fileName, seconds: result.seconds });
    } catch (err) {
      dispatch({ type: "failed" });
      const message = videoExportError(err);
      if (message) toast.error(message);
    } finally {
      if (abort.current === controller) abort.current = null;
    }
  };

  return (
    <div data-testid="export-panel" data-state={state.kind}>
      <Section title="Frame">
        <FieldRow label="Format">
          <Segmented value={aspect} items={ASPECT_ITEMS} onChange={(v) => setProjectField("aspect", v)} />
        </FieldRow>
        <FieldRow label="Size">
          <SelectField aria-label="Size" value={String(resolution)} options={sizeOptions(aspect).map((o) => ({ ...o, value: String(o.value) }))}
            onChange={(v) => setResolution(Number(v) as Resolution)} />
        </FieldRow>
        <FieldRow label="Frame rate">
          <Segmented value={String(fps) as `${FrameRate}`} items={FPS_ITEMS} onChange={(v) => setFps(Number(v) as FrameRate)} />
        </FieldRow>
      </Section>
      {stems && audioTrack && (
        <Section title="Audio">
          <FieldRow label="Track">
            <Segmented value={audioTrack} items={TRACK_ITEMS} onChange={(v) => setProjectField("audioTrack", v)} />
          </FieldRow>
          {audioTrack === "instrumental" && (
            <FieldRow label="Channels">
              <Segmented value={channels} items={CHANNEL_ITEMS} onChange={(v) => !running && onChannels(v)} />
            </FieldRow>
          )}
        </Section>
      )}
      <Section title="Encoding">
        <FieldRow label="Quality">
          <SelectField aria-label="Quality" value={quality} options={QUALITY_ITEMS} onChange={setQuality} />
        </FieldRow>
        <FieldRow label="Container">
          <Segmented value={container} items={CONTAINER_ITEMS} onChange={setContainer} />
        </FieldRow>
        <FieldRow label="Codec">
          {offered === null ? (
            <span data-testid="export-codecs-checking" className="text-xs text-muted-foreground">Checking encoders…</span>
          ) : (
            <SelectField aria-label="Codec" value={codec} options={offered.map((c) => ({ value: c, label: codecLabel(c) }))} onChange={setCodec} />
          )}
        </FieldRow>
      </Section>
      <Section title="Output">
        <p data-testid="export-output" className="text-xs text-muted-foreground tabular-nums">{outputText(aspect, resolution, fps, songLength)}</p>
        {state.kind === "idle" && (
          <Button data-testid="export-video" disabled={!canExportVideo(ready, offered)} onClick={() => void start()}>
            Export video
          </Button>
        )}
        {state.kind === "running" && <ExportRunning state={state} songLength={songLength} onCancel={() => abort.current?.abort()} />}
        {state.kind === "done" && (
          <ExportDone state={state} onNew={() => dispatch({ type: "reset" })}
            onDownload={() => void fetch(state.url).then((r) => r.blob()).then((b) => browserDownload(state.fileName, b))} />
        )}
      </Section>
    </div>
  );
}

/** Releases the done state's object URL when the panel leaves it (or goes away). */
function useReleaseUrl(state: ExportPanelState) {
  const last = useRef<ExportPanelState>(IDLE);
  useEffect(() => {
    const url = releasedUrl(last.current, state);
    if (url) URL.revokeObjectURL(url);
    last.current = state;
  }, [state]);
  useEffect(() => () => {
    if (last.current.kind === "done") URL.revokeObjectURL(last.current.url);
  }, []);
}
