// One stored project in the home screen's grid.
import { Ellipsis, Music } from "lucide-react";
import { Link } from "react-router";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/components/ui/dropdown-menu";
import { Button } from "@/components/ui/button";
import { formatDuration, relativeTime } from "@/lib/app/format";
import type { Project } from "@/lib/model/schema";
import { KindIcon } from "./KindIcon";

export function ProjectCard({ project, onDelete }: { project: Project; onDelete(): void }) {
  const to = `/project/${project.id}`;
  const lines = project.lines.length;
  return (
    <article className="group relative" data-testid="project-card">
      <Link to={to} className="relative block aspect-video overflow-hidden rounded-xl bg-white/5 ring-1 ring-white/10">
        {project.thumb ? (
          <img src={project.thumb} alt="" className="size-full object-cover" draggable={false} />
        ) : (
          <div className="grid size-full place-items-center text-muted-foreground">
            <Music className="size-8" aria-hidden />
          </div>
        )}
        <span className="absolute bottom-2 left-2 flex items-center gap-1 rounded-md bg-black/70 px-1.5 py-0.5 text-xxs">
          <KindIcon mode={project.mode} className="size-3" />
          {formatDuration(project.duration)}
        </span>
      </Link>
      <div className="mt-2 flex items-start gap-1">
        <div className="min-w-0 flex-1">
          <Link to={to} className="block truncate text-sm font-strong hover:underline" data-testid="project-name">
            {project.name || "Untitled"}
          </Link>
          <div className="text-xs text-muted-foreground">
            {lines > 0 ? `${lines} lines` : "Not aligned"} · {relativeTime(project.updatedAt)}
          </div>
        </div>
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button
              variant="ghost"
              size="icon-sm"
              aria-label="Project options"
              className="opacity-0 group-hover:opacity-100 focus-visible:opacity-100 data-[state=open]:opacity-100"
            >
              <Ellipsis />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem variant="destructive" onSelect={onDelete}>
              Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      </div>
    </article>
  );
}
