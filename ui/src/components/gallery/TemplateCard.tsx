// One template in the gallery: its thumbnail, name and blurb; a click
// applies it, a user template can be deleted from its hover button.
import { Check, Trash2 } from "lucide-react";
import { cn } from "@/lib/cn";
import type { Template } from "@/lib/model/schema";
import { useThumbnail } from "./use-thumbnail";

export interface TemplateCardProps {
  template: Template;
  blurb?: string;
  video: boolean;
  selected: boolean;
  onApply(): void;
  onDelete?: () => void;
}

export function TemplateCard({ template, blurb, video, selected, onApply, onDelete }: TemplateCardProps) {
  const thumbnail = useThumbnail(template.style, video);
  return (
    <div className="group relative min-w-0" data-testid="template-card" data-template-id={template.id} data-selected={selected || undefined}>
      <button type="button" onClick={onApply} aria-pressed={selected} className="block w-full min-w-0 rounded-lg text-left">
        <div
          className={cn(
            "aspect-video overflow-hidden rounded-lg bg-white/5 ring-1 ring-white/10 transition-shadow group-hover:ring-white/30",
            selected && "ring-2 ring-primary group-hover:ring-primary",
          )}
        >
          {thumbnail && <img src={thumbnail} alt="" draggable={false} className="size-full object-cover" data-testid="template-thumbnail" />}
        </div>
        <div className="mt-1.5 flex items-center gap-1 text-xs font-strong">
          <span className="truncate">{template.name}</span>
          {selected && <Check className="size-3.5 shrink-0 text-primary" aria-label="Current template" />}
        </div>
        {blurb && <div className="line-clamp-2 text-xxs text-muted-foreground">{blurb}</div>}
      </button>
      {onDelete && (
        <button
          type="button"
          aria-label={`Delete template ${template.name}`}
          title="Delete template"
          onClick={onDelete}
          className="absolute right-1 top-1 grid size-6 place-items-center rounded-md bg-black/70 text-white opacity-0 hover:bg-destructive focus-visible:opacity-100 group-hover:opacity-100 [&_svg]:size-3.5"
        >
          <Trash2 aria-hidden />
        </button>
      )}
    </div>
  );
}
