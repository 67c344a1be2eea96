// The editor's right-hand column: a "Design" tab over the open project's
// style and an "Export" tab whose contents the caller supplies.
import { useState, type ReactNode } from "react";
import { cn } from "@/lib/cn";
import { TabRow } from "@/components/ui/tab-row";
import { DesignTab } from "./DesignTab";

export type InspectorTab = "design" | "export";
const TABS: InspectorTab[] = ["design", "export"];
const title = (t: InspectorTab) => t[0]!.toUpperCase() + t.slice(1);

export interface InspectorProps {
  /** The export tab's contents: the video export panel, then the audio file section. */
  exportPanel?: ReactNode;
  className?: string;
}

export function Inspector({ exportPanel, className }: InspectorProps) {
  const [tab, setTab] = useState<InspectorTab>("design");
  return (
    <aside data-testid="inspector" className={cn("flex min-h-0 flex-col bg-sidebar", className)}>
      <TabRow tabs={TABS} value={tab} onChange={setTab} title={title} />
      {/* Both tabs stay mounted; the other one is only hidden. */}
      <div role="tabpanel" aria-label="Design" hidden={tab !== "design"} className="min-h-0 flex-1 overflow-y-auto">
        <DesignTab />
      </div>
      <div role="tabpanel" aria-label="Export" hidden={tab !== "export"} className="min-h-0 flex-1 overflow-y-auto">
        {exportPanel ?? <p className="p-3 text-xs text-muted-foreground">Export settings appear here.</p>}
      </div>
    </aside>
  );
}
