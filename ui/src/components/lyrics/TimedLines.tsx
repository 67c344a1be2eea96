// The "Timed lines" view: one row per line. A row click selects the line and
// seeks to it; while playing, the active line's row scrolls to the middle.
import { useCallback, useEffect, useRef } from "react";
import { useAtomValue, useSetAtom } from "jotai";
import type { PlaybackClock } from "@/lib/clock";
import { activeLineId, aligning, currentLines, currentRoman, currentStems, currentVocals, hasProject, playing, selectedLineId } from "@/lib/model/editor";
import type { LyricLine } from "@/lib/model/schema";
import { commitLineText, commitRoman, deleteLine, realignLine, toggleLineMute } from "./actions";
import { LineRow } from "./LineRow";
import { lineMuteState } from "./rules";
import { useRowTip } from "./RowTip";
import { useTimingEnv } from "./timing-env";

/** Scrolls `list` smoothly so that `row` sits in its middle. */
function centre(list: HTMLElement, row: HTMLElement): void {
  // The list is positioned, so a row's offsetTop counts from its top.
  const top = row.offsetTop - (list.clientHeight - row.offsetHeight) / 2;
  list.scrollTo({ top: Math.max(0, top), behavior: "smooth" });
}

export function TimedLines({ clock }: { clock: PlaybackClock }) {
  const env = useTimingEnv();
  const open = useAtomValue(hasProject);
  const lines = useAtomValue(currentLines);
  const roman = useAtomValue(currentRoman);
  const stems = useAtomValue(currentStems);
  const vocals = useAtomValue(currentVocals);
  const active = useAtomValue(activeLineId);
  const selected = useAtomValue(selectedLineId);
  const select = useSetAtom(selectedLineId);
  const isPlaying = useAtomValue(playing);
  const running = useAtomValue(aligning);
  const list = useRef<HTMLDivElement>(null);
  const { handlers, tip } = useRowTip();

  useEffect(() => {
    const el = list.current;
    if (!isPlaying || !active || !el) return;
    const row = el.querySelector<HTMLElement>(`[data-line="${CSS.escape(active)}"]`);
    if (row) centre(el, row);
  }, [active, isPlaying]);

  const onSelect = useCallback((line: LyricLine) => {
    select(line.id);
    clock.seek(line.words[0]?.start ?? 0);
  }, [clock, select]);
  const onText = useCallback((id: string, text: string) => void commitLineText(env, id, text), [env]);
  const onRoman = useCallback((id: string, text: string) => commitRoman(env, id, text), [env]);
  const onMute = useCallback((id: string) => toggleLineMute(env, id), [env]);
  const onRealign = useCallback((id: string) => void realignLine(env, id), [env]);
  const onDelete = useCallback((id: string) => deleteLine(env, id), [env]);

  if (!open || !vocals) return null;
  const sound = { stems, vocals };
  return (
    <div ref={list} data-testid="timed-lines" className="relative min-h-0 flex-1 overflow-y-auto py-1" {...handlers}>
      {lines.map((line, i) => (
        <LineRow
          key={line.id}
          line={line}
          index={i}
          active={line.id === active}
          selected={line.id === selected}
          roman={roman}
          muted={lineMuteState(sound, line)}
          realigning={running === line.id}
          busy={running !== null}
          onSelect={onSelect}
          onText={onText}
          onRoman={onRoman}
          onMute={onMute}
          onRealign={onRealign}
          onDelete={onDelete}
        />
      ))}
      {tip}
    </div>
  );
}
