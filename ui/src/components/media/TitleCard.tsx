// "Title card": the song's title and artist, shown over a long intro.
import { useAtomValue, useStore } from "jotai";
import { FieldRow, Section } from "@/components/controls";
import { currentArtist, currentTitle, edit, hasProject } from "@/lib/model/editor";

const FIELDS = [
  ["title", "Title", "Song title"],
  ["artist", "Artist", "Artist"],
] as const;

export function TitleCard() {
  const store = useStore();
  const open = useAtomValue(hasProject);
  const values = { title: useAtomValue(currentTitle), artist: useAtomValue(currentArtist) };
  if (!open) return null;
  return (
    <Section title="Title card">
      {FIELDS.map(([key, label, placeholder]) => (
        <FieldRow key={key} label={label}>
          <input
            aria-label={label}
            value={values[key]}
            placeholder={placeholder}
            onChange={(e) => {
              const value = e.target.value;
              edit((p) => (p[key] === value ? p : { ...p, [key]: value }), key, store);
            }}
            className="h-7 w-full min-w-0 rounded-md border border-transparent bg-input px-2 text-xs outline-none focus:border-ring"
          />
        </FieldRow>
      ))}
      <p className="text-xxs text-muted-foreground">Shown over the instrumental intro when the first line starts after 4 seconds.</p>
    </Section>
  );
}
