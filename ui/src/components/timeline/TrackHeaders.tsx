// The names of the timeline's lanes, with their counts and the vocals toggle.
import { useRef } from "react";
import { atom, useAtomValue, useStore } from "jotai";
import { AudioLines, Mic, Type } from "lucide-react";
import { currentLines, currentMediaName, currentStems, currentVocals, edit, hasProject } from "@/lib/model/editor";
import { LANE_COLORS, LYRICS_HEIGHT, lyricsMeta, toggledVocals, TRACK_HEIGHT, vocalsMeta, vocalsToggleLabel, type LaneColors } from "@/lib/timeline";

function Header({ name, meta, colors, height, icon, children }: {
  name: string;
  meta: string;
  colors: LaneColors;
  height: number;
  icon: React.ReactNode;
  children?: React.ReactNode;
}) {
  return (
    <div className="flex items-center gap-2 px-2" style={{ height }} data-testid={`track-${name.toLowerCase()}`}>
      <span
        className="flex size-7 shrink-0 items-center justify-center rounded-md [&_svg]:size-4"
        style={{ background: `color-mix(in srgb, ${colors.block} 20%, transparent)`, color: colors.block }}
      >
        {icon}
      </span>
      <div className="min-w-0 flex-1">
        <div className="truncate text-xs font-strong">{name}</div>
        <div className="truncate text-xxs text-muted-foreground" data-testid="track-meta">{meta}</div>
      </div>
      {children}
    </div>
  );
}

// A text cell: a drag that keeps the counts re-renders nothing here.
const lyricsLaneMeta = atom((get) => lyricsMeta({ lines: get(currentLines) }));

export function TrackHeaders() {
  const store = useStore();
  const open = useAtomValue(hasProject);
  const lyrics = useAtomValue(lyricsLaneMeta);
  const stems = useAtomValue(currentStems);
  const vocals = useAtomValue(currentVocals);
  const mediaName = useAtomValue(currentMediaName);
  const remembered = useRef(1);
  if (!open || !vocals) return null;
  const toggle = () =>
    edit(
      (p) => {
        const result = toggledVocals(p, remembered.current);
        remembered.current = result.remembered;
        return result.project;
      },
      null,
      store,
    );
  return (
    <div className="flex flex-col">
      <Header name="Lyrics" meta={lyrics} colors={LANE_COLORS.lyrics} height={LYRICS_HEIGHT} icon={<Type />} />
      {stems && (
        <Header name="Vocals" meta={vocalsMeta({ vocals })} colors={LANE_COLORS.vocals} height={TRACK_HEIGHT} icon={<Mic />}>
          <button type="button" className="rounded-md px-1.5 py-0.5 text-xxs text-muted-foreground hover:bg-accent hover:text-foreground" onClick={toggle}>
            {vocalsToggleLabel({ vocals })}
          </button>
        </Header>
      )}
      <Header name="Audio" meta={mediaName || "Audio"} colors={LANE_COLORS.audio} height={TRACK_HEIGHT} icon={<AudioLines />} />
    </div>
  );
}
