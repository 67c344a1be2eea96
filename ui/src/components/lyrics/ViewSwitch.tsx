// The two-way switch between the lyrics text and the timed lines.
import { cn } from "@/lib/cn";
import type { LyricsView } from "./rules";

const VIEWS: [LyricsView, string][] = [["text", "Text"], ["timed", "Timed lines"]];

export function ViewSwitch({ view, onChange, timedAllowed }: { view: LyricsView; onChange: (v: LyricsView) => void; timedAllowed: boolean }) {
  return (
    <div role="group" aria-label="Lyrics view" className="flex h-7 flex-1 gap-0.5 rounded-md bg-input p-0.5">
      {VIEWS.map(([value, label]) => (
        <button
          key={value}
          type="button"
          aria-pressed={view === value}
          disabled={value === "timed" && !timedAllowed}
          onClick={() => onChange(value)}
          className={cn(
            "flex-1 rounded-sm text-xs text-muted-foreground hover:text-foreground disabled:pointer-events-none disabled:opacity-40",
            view === value && "bg-inset text-foreground",
          )}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
