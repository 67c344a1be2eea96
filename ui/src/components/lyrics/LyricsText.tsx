// The "Text" view: the lyrics as one text (typing runs coalesce into one
// undo step), the count of lines, and the align button.
import { useAtomValue, useStore } from "jotai";
import { analysis, currentLyrics, edit } from "@/lib/model/editor";
import { AlignButton } from "./AlignButton";
import { lineCountText } from "./rules";

export const LYRICS_PLACEHOLDER = [
  "Paste the lyrics here, one line per row.",
  "",
  "ឧទាហរណ៍៖",
  "មើលទៅលើមេឃមានផ្កាយ",
  "មើលទៅលើមុខ មាន smile",
].join("\n");

export function LyricsText({ onAligned }: { onAligned?: () => void }) {
  const store = useStore();
  const lyrics = useAtomValue(currentLyrics);
  const ready = useAtomValue(analysis) !== null;
  return (
    <div className="flex min-h-0 flex-1 flex-col gap-2 p-3">
      <textarea
        data-testid="lyrics-text"
        aria-label="Lyrics"
        value={lyrics}
        spellCheck={false}
        placeholder={LYRICS_PLACEHOLDER}
        onChange={(e) => {
          const text = e.target.value;
          edit((p) => (p.lyrics === text ? p : { ...p, lyrics: text }), "lyrics", store);
        }}
        className="min-h-0 flex-1 resize-none rounded-md border border-border bg-input p-2 text-sm leading-relaxed outline-none placeholder:text-muted-foreground/70 focus:border-ring"
      />
      <div className="flex items-center justify-between text-xxs text-muted-foreground">
        <span data-testid="lyrics-count">{lineCountText(lyrics)}</span>
        {!ready && <span>Analyzing audio…</span>}
      </div>
      <AlignButton onAligned={onAligned} />
    </div>
  );
}
