// The editor's left column: the header, then the "Lyrics", "Themes" and
// "Media" tabs (Lyrics first) and the chosen tab's panel.
import { useState } from "react";
import type { PlaybackClock } from "@/lib/clock";
import { TabRow } from "@/components/ui/tab-row";
import { LyricsPanel } from "@/components/lyrics";
import { MediaPanel } from "@/components/media";
import { TemplateGallery } from "@/components/gallery";
import { Header } from "./Header";
import { SIDEBAR_TABS, type SidebarTab } from "./labels";

export function Sidebar({ clock }: { clock: PlaybackClock }) {
  const [tab, setTab] = useState<SidebarTab>("Lyrics");
  return (
    <div data-testid="sidebar" className="flex h-full min-h-0 flex-col bg-sidebar">
      <Header />
      <TabRow<SidebarTab> tabs={SIDEBAR_TABS} value={tab} onChange={setTab} label="Sidebar" />
      <div role="tabpanel" aria-label={tab} className="flex min-h-0 flex-1 flex-col">
        {tab === "Lyrics" ? <LyricsPanel clock={clock} /> : tab === "Themes" ? <TemplateGallery /> : <MediaPanel />}
      </div>
    </div>
  );
}
