// The lyric lines as blocks with their words: the title strip (the line's
// text, its words joined as they carry their own spacing) moves a line,
// a word's body moves it and its 6-pixel edges move its start or end. A drag
// is one undo step; a click seeks. Only the lines and words in a span around
// the view are mounted; the span follows the view's scroll in steps.
import { memo, useCallback, useEffect, useMemo, useState } from "react";
import { useAtomValue, useStore } from "jotai";
import { formatTime } from "@/lib/clock";
import { currentLines, selectedLineId } from "@/lib/model/editor";
import type { LyricLine } from "@/lib/model/schema";
import { lineText } from "@/lib/timing/text";
import {
  LANE_COLORS, LINE_TITLE_HEIGHT, LYRICS_HEIGHT, LYRICS_TOP, shownLines, shownSpan, TimelineDrag, viewBlock, wordShown,
  type DragPart, type TimeSpan,
} from "@/lib/timeline";
import { useTimeline } from "./context";
import { followPointer, holdCursor } from "./pointer";

const EDGE = 6;
const WORD_TEXT_MIN = 20;

function useStartDrag() {
  const store = useStore();
  const { clock, zoom } = useTimeline();
  // Stable between renders, so that a drag re-renders only the dragged line's block.
  return useCallback((event: React.PointerEvent, lineId: string, wordIndex: number, part: DragPart) => {
    if (event.button !== 0) return;
    event.stopPropagation();
    event.preventDefault();
    const drag = new TimelineDrag(store, { lineId, wordIndex, part }, zoom, event.clientX, event.clientY, (t) => clock.seek(t));
    let release: (() => void) | null = null;
    followPointer(event.currentTarget, event.pointerId, {
      move(e) {
        drag.move(e.clientX, e.clientY);
        if (drag.dragging && !release) release = holdCursor(part === "start" || part === "end" ? "ew-resize" : "grabbing");
      },
      end() {
        release?.();
        drag.release();
      },
    });
  }, [store, clock, zoom]);
}

const Word = memo(function Word({ lineId, index, word, zoom, onPress }: {
  lineId: string;
  index: number;
  word: LyricLine["words"][number];
  zoom: number;
  onPress: (e: React.PointerEvent, lineId: string, index: number, part: DragPart) => void;
}) {
  const width = Math.max(2, (word.end - word.start) * zoom - 2);
  const text = word.text.trim();
  return (
    <div
      data-testid="timeline-word"
      data-line={lineId}
      data-index={index}
      title={`${text}  ${formatTime(word.start)} – ${formatTime(word.end)}`}
      className="absolute overflow-hidden rounded-sm"
      style={{ left: word.start * zoom, width, top: LINE_TITLE_HEIGHT + 2, bottom: 4, background: LANE_COLORS.lyrics.block, color: LANE_COLORS.lyrics.text }}
      onPointerDown={(e) => onPress(e, lineId, index, "word")}
    >
      {width > WORD_TEXT_MIN && <span className="pointer-events-none block truncate px-1.5 pt-2 text-xs">{text}</span>}
      <div
        data-part="start"
        className="absolute inset-y-0 left-0 cursor-ew-resize"
        style={{ width: EDGE }}
        onPointerDown={(e) => onPress(e, lineId, index, "start")}
      />
      <div
        data-part="end"
        className="absolute inset-y-0 right-0 cursor-ew-resize"
        style={{ width: EDGE }}
        onPointerDown={(e) => onPress(e, lineId, index, "end")}
      />
    </div>
  );
});

const LineBlock = memo(function LineBlock({ line, clip, zoom, selected, onPress }: {
  line: LyricLine;
  /** The span its words are cut to; null mounts them all. */
  clip: TimeSpan | null;
  zoom: number;
  selected: boolean;
  onPress: (e: React.PointerEvent, lineId: string, index: number, part: DragPart) => void;
}) {
  const first = line.words[0]!;
  const last = line.words[line.words.length - 1]!;
  const left = first.start * zoom;
  return (
    <>
      <div
        data-testid="timeline-line"
        data-line={line.id}
        className="absolute rounded-md"
        style={{
          left,
          width: Math.max(3, (last.end - first.start) * zoom),
          top: 0,
          height: LYRICS_HEIGHT,
          background: LANE_COLORS.lyrics.background,
          outline: selected ? `1.5px solid ${LANE_COLORS.lyrics.text}` : undefined,
        }}
      >
        <div
          data-testid="timeline-line-title"
          className="cursor-grab truncate px-1.5 text-xxs leading-5"
          style={{ height: LINE_TITLE_HEIGHT, color: LANE_COLORS.lyrics.text }}
          onPointerDown={(e) => onPress(e, line.id, 0, "line")}
        >
          {lineText(line)}
        </div>
      </div>
      {line.words.map((word, i) =>
        wordShown(word, clip) ? <Word key={i} lineId={line.id} index={i} word={word} zoom={zoom} onPress={onPress} /> : null,
      )}
    </>
  );
});

/** The block of the view's scroll, updated (and re-rendering) only when it changes. */
function useViewBlock(scroller: React.RefObject<HTMLDivElement | null>, viewWidth: number): number {
  const [block, setBlock] = useState(0);
  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const update = () => setBlock(viewBlock(el.scrollLeft, viewWidth));
    update();
    el.addEventListener("scroll", update, { passive: true });
    return () => el.removeEventListener("scroll", update);
  }, [scroller, viewWidth]);
  return block;
}

export function LyricsLane() {
  const lines = useAtomValue(currentLines);
  const selected = useAtomValue(selectedLineId);
  const { zoom, clock, timeAt, scroller, viewWidth } = useTimeline();
  const block = useViewBlock(scroller, viewWidth);
  const span = useMemo(() => shownSpan(block, viewWidth, zoom), [block, viewWidth, zoom]);
  const shown = useMemo(() => shownLines(lines, span), [lines, span]);
  const onPress = useStartDrag();
  return (
    <div
      data-testid="timeline-lyrics"
      className="absolute inset-x-0"
      style={{ top: LYRICS_TOP, height: LYRICS_HEIGHT }}
      onPointerDown={(e) => {
        if (e.button === 0) clock.seek(timeAt(e.clientX));
      }}
    >
      {shown.map(({ line, clip }) => (
        <LineBlock key={line.id} line={line} clip={clip} zoom={zoom} selected={line.id === selected} onPress={onPress} />
      ))}
    </div>
  );
}
