// The sidebar's "Media" tab, top to bottom: the song, the title card, vocal
// separation and, for audio projects, the cover image.
import { useAtomValue } from "jotai";
import { currentMode } from "@/lib/model/editor";
import { CoverSection } from "./CoverSection";
import { SeparationSection } from "./SeparationSection";
import { SourceSection } from "./SourceSection";
import { TitleCard } from "./TitleCard";

export function MediaPanel() {
  const mode = useAtomValue(currentMode);
  return (
    <div data-testid="media-panel" className="min-h-0 flex-1 overflow-y-auto">
      <SourceSection />
      <TitleCard />
      <SeparationSection />
      {mode === "audio" && <CoverSection />}
    </div>
  );
}
