// The sidebar's "Lyrics" tab: a switch between the lyrics text and the timed
// lines (the timed lines show by themselves when lines appear), and the
// "More" menu with the timing import and clearing.
import { useEffect, useRef, useState } from "react";
import { useAtomValue } from "jotai";
import type { PlaybackClock } from "@/lib/clock";
import { lineCount } from "@/lib/model/editor";
import { LyricsText } from "./LyricsText";
import { MoreMenu } from "./MoreMenu";
import { openingView, viewAfterLines, type LyricsView } from "./rules";
import { TimedLines } from "./TimedLines";
import { ViewSwitch } from "./ViewSwitch";

export function LyricsPanel({ clock }: { clock: PlaybackClock }) {
  const count = useAtomValue(lineCount);
  const [view, setView] = useState<LyricsView>(() => openingView(count));
  const seen = useRef(count);
  useEffect(() => {
    // The updater runs later, so it gets the count seen before this change.
    const before = seen.current;
    seen.current = count;
    setView((v) => viewAfterLines(v, before, count));
  }, [count]);
  const showTimed = () => setView("timed");
  return (
    <div data-testid="lyrics-panel" className="flex min-h-0 flex-1 flex-col">
      <div className="flex h-10 shrink-0 items-center gap-1 border-b border-border px-3">
        <ViewSwitch view={view} onChange={setView} timedAllowed={count > 0} />
        <MoreMenu onImported={showTimed} />
      </div>
      {view === "timed" && count > 0 ? <TimedLines clock={clock} /> : <LyricsText onAligned={showTimed} />}
    </div>
  );
}
