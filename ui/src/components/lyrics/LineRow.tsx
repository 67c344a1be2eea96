// One timed line: its time and number, its text (and romanization) to edit,
// and the buttons to mute its vocals, re-align it or delete it (their tips are
// the list's one tooltip, RowTip.tsx).
import { memo } from "react";
import { Loader2, Mic, MicOff, RefreshCw, Trash2 } from "lucide-react";
import { cn } from "@/lib/cn";
import type { LyricLine } from "@/lib/model/schema";
import { lineText } from "@/lib/timing/text";
import { romanLine } from "@/lib/timing/roman";
import { LineInput } from "./LineInput";
import { RowButton } from "./RowTip";
import { muteLabel, romanPlaceholder, rowNumber, rowTime } from "./rules";

export interface LineRowProps {
  line: LyricLine;
  index: number;
  active: boolean;
  selected: boolean;
  roman: boolean;
  /** Null when the project has no stems (no toggle). */
  muted: boolean | null;
  /** This line is being re-aligned. */
  realigning: boolean;
  busy: boolean;
  onSelect(line: LyricLine): void;
  onText(id: string, text: string): void;
  onRoman(id: string, text: string): void;
  onMute(id: string): void;
  onRealign(id: string): void;
  onDelete(id: string): void;
}

const stop = (e: React.SyntheticEvent) => e.stopPropagation();
const HOVER_ONLY = "opacity-0 focus-visible:opacity-100 group-hover:opacity-100";

export const LineRow = memo(function LineRow(props: LineRowProps) {
  const { line, index, active, selected, roman, muted, realigning, busy } = props;
  return (
    <div
      data-testid="lyric-row"
      data-line={line.id}
      data-active={active || undefined}
      data-selected={selected || undefined}
      data-realigning={realigning || undefined}
      onClick={() => props.onSelect(line)}
      className={cn(
        // Rows out of view skip layout and painting (a song has hundreds).
        "group relative flex cursor-pointer items-start gap-2 py-1.5 pl-3 pr-2 hover:bg-accent/40 [content-visibility:auto] [contain-intrinsic-size:auto_40px]",
        active && "bg-primary/15 before:absolute before:inset-y-0 before:left-0 before:w-0.5 before:bg-primary",
        selected && !active && "bg-accent",
      )}
    >
      <span className="mt-1 shrink-0 font-mono text-xxs tabular-nums text-muted-foreground">
        {rowTime(line)}
        <span className="opacity-50">{rowNumber(index)}</span>
      </span>
      <div className="flex min-w-0 flex-1 flex-col">
        <LineInput aria-label={`Line ${index + 1}`} value={lineText(line)} onCommit={(t) => props.onText(line.id, t)} className="h-6 text-sm" />
        {roman && (
          <LineInput
            aria-label={`Romanized line ${index + 1}`}
            value={romanLine(line)}
            placeholder={romanPlaceholder(line)}
            onCommit={(t) => props.onRoman(line.id, t)}
            className="h-5 text-xxs text-muted-foreground"
          />
        )}
      </div>
      <div className="flex shrink-0 items-center" onClick={stop}>
        {muted !== null && (
          <RowButton
            icon={muted ? <MicOff /> : <Mic />}
            label={muteLabel(muted)}
            active={muted}
            onClick={() => props.onMute(line.id)}
            className={cn(!muted && HOVER_ONLY)}
          />
        )}
        <RowButton
          icon={realigning ? <Loader2 className="animate-spin" /> : <RefreshCw />}
          label="Re-align this line"
          disabled={busy}
          onClick={() => props.onRealign(line.id)}
          className={cn(!realigning && HOVER_ONLY)}
        />
        <RowButton
          icon={<Trash2 />}
          label="Delete line"
          onClick={() => props.onDelete(line.id)}
          className={HOVER_ONLY}
        />
      </div>
    </div>
  );
});
