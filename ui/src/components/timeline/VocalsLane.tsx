// The vocals' muted ranges: sweeping the empty lane mutes (a short sweep
// seeks), a range moves by its body and resizes by its 8-pixel edges, and a
// selected range goes with Delete, Backspace or its remove button.
import { useEffect, useState } from "react";
import { useAtomValue, useStore } from "jotai";
import { X } from "lucide-react";
import { formatTime } from "@/lib/clock";
import { currentProject, currentVocals, edit, recordSnapshot, replaceProject } from "@/lib/model/editor";
import type { MuteRange } from "@/lib/audio/mutes";
import {
  draggedMute, indexOfMute, normalizedMutes, passedThreshold, removeMuteAt, replaceMuteAt, sameMute, sweepResult,
  TRACK_HEIGHT, withMute, type MutePart,
} from "@/lib/timeline";
import { useTimeline } from "./context";
import { followPointer } from "./pointer";

const EDGE = 8;
const MIN_WIDTH = 4;
const LABEL_MIN = 44;
const HATCH =
  "repeating-linear-gradient(135deg, rgba(0,0,0,0.62) 0 6px, rgba(0,0,0,0.42) 6px 12px)";

function typingTarget(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest("input, textarea") !== null;
}

export function VocalsLane({ top }: { top: number }) {
  const store = useStore();
  const vocals = useAtomValue(currentVocals);
  const { zoom, clock, timeAt } = useTimeline();
  // The selected range by its times, not its place: an undo may renumber the ranges.
  const [selected, setSelected] = useState<MuteRange | null>(null);
  const [preview, setPreview] = useState<MuteRange | null>(null);
  const mutes = vocals?.mutes ?? [];

  const remove = (index: number) => {
    edit((p) => removeMuteAt(p, index), null, store);
    setSelected(null);
  };

  useEffect(() => {
    if (selected === null) return;
    const onKey = (e: KeyboardEvent) => {
      if (typingTarget(e.target)) return;
      if (e.key === "Delete" || e.key === "Backspace") {
        e.preventDefault();
        const index = indexOfMute(store.get(currentProject)?.vocals.mutes ?? [], selected);
        if (index >= 0) edit((p) => removeMuteAt(p, index), null, store);
        setSelected(null);
      } else if (e.key === "Escape") setSelected(null);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [selected, store]);

  const sweep = (e: React.PointerEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const from = Math.max(0, timeAt(e.clientX));
    setSelected(null);
    followPointer(e.currentTarget, e.pointerId, {
      move(ev) {
        const to = Math.max(0, timeAt(ev.clientX));
        setPreview({ start: Math.min(from, to), end: Math.max(from, to) });
      },
      end(ev) {
        setPreview(null);
        const result = sweepResult(from, timeAt(ev.clientX));
        if (result.kind === "seek") clock.seek(result.time);
        else edit((p) => withMute(p, result.range), null, store);
      },
    });
  };

  const editRange = (e: React.PointerEvent, index: number, part: MutePart) => {
    if (e.button !== 0) return;
    e.stopPropagation();
    e.preventDefault();
    const pressed = store.get(currentProject);
    if (!pressed) return;
    const range = pressed.vocals.mutes[index]!;
    const startX = e.clientX;
    const startY = e.clientY;
    let moved = false;
    let last = range;
    setSelected(range);
    followPointer(e.currentTarget, e.pointerId, {
      move(ev) {
        if (!moved && !passedThreshold(ev.clientX - startX, ev.clientY - startY)) return;
        moved = true;
        last = draggedMute(range, part, (ev.clientX - startX) / zoom);
        const updatedAt = Date.now();
        replaceProject((p) => ({ ...replaceMuteAt(p, index, last), updatedAt }), store);
        setSelected(last);
      },
      end() {
        if (!moved) return;
        replaceProject(normalizedMutes, store);
        recordSnapshot(pressed, store);
        // Merging may renumber the ranges: keep the one the dragged range went into.
        const after = store.get(currentProject)?.vocals.mutes ?? [];
        setSelected(after.find((r) => r.start <= last.start + 1e-9 && r.end >= last.end - 1e-9) ?? null);
      },
    });
  };

  return (
    <div data-testid="timeline-vocals" className="absolute inset-x-0" style={{ top, height: TRACK_HEIGHT }} onPointerDown={sweep}>
      {mutes.map((r, i) => {
        const width = Math.max(MIN_WIDTH, (r.end - r.start) * zoom);
        return (
          <div
            key={i}
            data-testid="timeline-mute"
            title={`Muted ${formatTime(r.start)} – ${formatTime(r.end)}`}
            className="group absolute top-1 bottom-1 cursor-grab border-x border-white/50"
            style={{ left: r.start * zoom, width, backgroundImage: HATCH, outline: selected && sameMute(r, selected) ? "1.5px solid white" : undefined }}
            onPointerDown={(e) => editRange(e, i, "move")}
          >
            {width > LABEL_MIN && <span className="pointer-events-none block px-1.5 pt-1 text-xxs text-white/80">Muted</span>}
            <div data-part="start" className="absolute inset-y-0 left-0 cursor-ew-resize" style={{ width: EDGE }} onPointerDown={(e) => editRange(e, i, "start")} />
            <div data-part="end" className="absolute inset-y-0 right-0 cursor-ew-resize" style={{ width: EDGE }} onPointerDown={(e) => editRange(e, i, "end")} />
            <button
              type="button"
              aria-label="Remove muted region"
              title="Remove muted region"
              className="absolute top-0.5 right-2.5 hidden size-4 items-center justify-center rounded-sm bg-black/60 text-white group-hover:flex [&_svg]:size-3"
              onPointerDown={(e) => e.stopPropagation()}
              onClick={() => remove(i)}
            >
              <X />
            </button>
          </div>
        );
      })}
      {preview && (
        <div
          data-testid="timeline-mute-preview"
          className="pointer-events-none absolute top-1 bottom-1 border border-dashed border-white/70"
          style={{ left: preview.start * zoom, width: (preview.end - preview.start) * zoom }}
        />
      )}
    </div>
  );
}
