// The sidebar's header: back to all projects, the project's name, save,
// undo and redo.
import { ChevronLeft, Redo2, Save, Undo2 } from "lucide-react";
import { Link } from "react-router";
import { useAtomValue, useStore } from "jotai";
import { IconButton } from "@/components/controls";
import { Logo } from "@/components/ui/logo";
import { saveOpenProject } from "@/lib/app/save";
import { canRedo, canUndo, currentDirty, currentName, edit, hasProject, redo, undo } from "@/lib/model/editor";
import { REDO_LABEL, UNDO_LABEL, saveLabel } from "./labels";

export function Header() {
  const store = useStore();
  const open = useAtomValue(hasProject);
  const name = useAtomValue(currentName);
  const dirty = useAtomValue(currentDirty);
  const undoable = useAtomValue(canUndo);
  const redoable = useAtomValue(canRedo);
  return (
    <header data-testid="sidebar-header" className="flex h-12 shrink-0 items-center gap-1 border-b border-border px-2">
      <Link
        to="/"
        title="All projects"
        aria-label="All projects"
        className="flex shrink-0 items-center rounded-md py-1 pr-1 text-muted-foreground hover:bg-accent hover:text-foreground"
      >
        <ChevronLeft className="size-4" aria-hidden />
        <Logo wordmark={false} />
      </Link>
      <input
        aria-label="Project name"
        data-testid="project-name-field"
        spellCheck={false}
        value={name}
        disabled={!open}
        onChange={(e) => {
          const name = e.target.value;
          edit((p) => ({ ...p, name }), "name", store);
        }}
        className="h-7 min-w-0 flex-1 truncate rounded-md bg-transparent px-1.5 text-sm font-strong outline-none hover:bg-accent focus:bg-input"
      />
      <IconButton
        label={saveLabel(dirty)}
        data-testid="save-project"
        className="relative"
        disabled={!open}
        onClick={() => void saveOpenProject(false)}
        icon={
          <>
            <Save aria-hidden />
            {dirty && <span data-testid="unsaved-dot" className="absolute right-1 top-1 size-1.5 rounded-full bg-primary" />}
          </>
        }
      />
      <IconButton label={UNDO_LABEL} icon={<Undo2 aria-hidden />} disabled={!undoable} onClick={() => undo(store)} />
      <IconButton label={REDO_LABEL} icon={<Redo2 aria-hidden />} disabled={!redoable} onClick={() => redo(store)} />
    </header>
  );
}
