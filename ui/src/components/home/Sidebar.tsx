// The home screen's left column: the product, new and open, the recent
// projects and the storage meter.
import { FolderOpen, Plus } from "lucide-react";
import { Link } from "react-router";
import { Button } from "@/components/ui/button";
import { Logo } from "@/components/ui/logo";
import type { Project } from "@/lib/model/schema";
import { KindIcon } from "./KindIcon";
import { StorageMeter } from "./StorageMeter";

export const RECENT_COUNT = 12;

interface Props {
  projects: Project[] | null;
  onNew(): void;
  onOpen(): void;
}

export function Sidebar({ projects, onNew, onOpen }: Props) {
  return (
    <aside className="flex h-full w-[240px] shrink-0 flex-col gap-5 bg-sidebar p-4">
      <div className="flex items-center gap-2.5 px-1">
        <Logo wordmark={false} className="[&_img]:size-8" />
        <div>
          <div className="font-heading text-base leading-tight">Vornaki</div>
          <div className="text-xxs text-muted-foreground">Lyric videos, aligned to the voice</div>
        </div>
      </div>
      <div className="flex flex-col gap-1">
        <Button variant="ghost" className="justify-start" onClick={onNew}>
          <Plus /> New project
        </Button>
        <Button variant="ghost" className="justify-start" onClick={onOpen}>
          <FolderOpen /> Open project…
          <span className="ml-auto text-xxs text-muted-foreground">Ctrl+O</span>
        </Button>
      </div>
      <nav className="flex min-h-0 flex-1 flex-col gap-1 overflow-y-auto" data-testid="recent">
        <div className="px-2 text-xxs uppercase tracking-wider text-muted-foreground">Recent</div>
        {projects?.slice(0, RECENT_COUNT).map((p) => (
          <Link
            key={p.id}
            to={`/project/${p.id}`}
            className="flex items-center gap-2 truncate rounded-md px-2 py-1.5 text-sm hover:bg-accent"
          >
            <KindIcon mode={p.mode} className="size-3.5 shrink-0 text-muted-foreground" />
            <span className="truncate">{p.name || "Untitled"}</span>
          </Link>
        ))}
      </nav>
      <StorageMeter />
    </aside>
  );
}
