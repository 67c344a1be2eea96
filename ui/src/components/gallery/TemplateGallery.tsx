// The sidebar's "Themes" tab: the category filter, the user's templates
// with "Save current", and the built-in templates of the chosen category.
import { useState, type ReactNode } from "react";
import { useAtomValue, useStore } from "jotai";
import { cn } from "@/lib/cn";
import { showError } from "@/lib/app/notify";
import { currentTemplateId, userTemplates } from "@/lib/model/editor";
import { projectStore } from "@/lib/model/store";
import {
  GALLERY_FILTERS, applyTemplate, builtinHeading, builtinsFor, deleteUserTemplate, filterLabel, type GalleryFilter,
} from "@/lib/templates/gallery";
import { isVideoTemplate } from "@/lib/templates/thumbnail";
import { SaveCurrent } from "./SaveCurrent";
import { TemplateCard } from "./TemplateCard";

const Heading = ({ children }: { children: ReactNode }) => (
  <h3 className="text-xxs font-strong uppercase tracking-wide text-muted-foreground">{children}</h3>
);

export function TemplateGallery() {
  const store = useStore();
  const [filter, setFilter] = useState<GalleryFilter>("all");
  const templateId = useAtomValue(currentTemplateId);
  const mine = useAtomValue(userTemplates);
  const builtins = builtinsFor(filter);

  const remove = (id: string) => {
    deleteUserTemplate(id, store, projectStore()).catch(showError);
  };

  return (
    <div data-testid="template-gallery" className="min-h-0 flex-1 overflow-y-auto p-3">
      {/* One row: the six chips fit the sidebar's width; should they not (larger type), the row scrolls sideways. */}
      <div role="group" aria-label="Categories" className="mb-4 flex gap-1 overflow-x-auto p-px [scrollbar-width:none]">
        {GALLERY_FILTERS.map((f) => (
          <button
            key={f}
            type="button"
            aria-pressed={filter === f}
            onClick={() => setFilter(f)}
            className={cn(
              "h-6 shrink-0 whitespace-nowrap rounded-full px-[5px] text-xxs font-strong text-muted-foreground ring-1 ring-border hover:text-foreground",
              filter === f && "bg-primary text-primary-foreground ring-primary hover:text-primary-foreground",
            )}
          >
            {filterLabel(f)}
          </button>
        ))}
      </div>

      <section data-testid="my-templates" className="mb-5">
        <div className="mb-2 flex items-center justify-between">
          <Heading>My templates</Heading>
          <SaveCurrent />
        </div>
        {mine.length === 0 ? (
          <p className="text-xs text-muted-foreground">Tweak a theme in the inspector, then save it to reuse.</p>
        ) : (
          <div className="grid grid-cols-2 gap-3">
            {mine.map((t) => (
              <TemplateCard
                key={t.id}
                template={t}
                video={false}
                selected={t.id === templateId}
                onApply={() => applyTemplate(t, store)}
                onDelete={() => remove(t.id)}
              />
            ))}
          </div>
        )}
      </section>

      <section data-testid="builtin-templates">
        <div className="mb-2 flex items-center justify-between">
          <Heading>{builtinHeading(filter)}</Heading>
          <span className="text-xxs text-muted-foreground" data-testid="builtin-count">{builtins.length}</span>
        </div>
        <div className="grid grid-cols-2 gap-3">
          {builtins.map((t) => (
            <TemplateCard
              key={t.id}
              template={t}
              blurb={t.blurb}
              video={isVideoTemplate(t)}
              selected={t.id === templateId}
              onApply={() => applyTemplate(t, store)}
            />
          ))}
        </div>
      </section>
    </div>
  );
}
