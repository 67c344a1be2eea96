// "Save current": a small popover that stores the project's style as a
// template of the user's, under a name they type.
import { useState, type FormEvent } from "react";
import { Plus } from "lucide-react";
import { useStore } from "jotai";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Popover } from "@/components/ui/popover";
import { showError } from "@/lib/app/notify";
import { projectStore } from "@/lib/model/store";
import { saveCurrentTemplate, savedTemplateText } from "@/lib/templates/gallery";

export function SaveCurrent() {
  const store = useStore();
  const [open, setOpen] = useState(false);
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (busy || !name.trim()) return;
    setBusy(true);
    try {
      const saved = await saveCurrentTemplate(name, store, projectStore());
      if (saved) {
        toast.success(savedTemplateText(saved.name));
        setName("");
        setOpen(false);
      }
    } catch (err) {
      showError(err);
    } finally {
      setBusy(false);
    }
  };

  return (
    <Popover
      open={open}
      onOpenChange={setOpen}
      align="end"
      className="w-64"
      trigger={
        <Button variant="ghost" size="xs" data-testid="save-current">
          <Plus aria-hidden />
          Save current
        </Button>
      }
    >
      <form onSubmit={submit} className="flex flex-col gap-2">
        <p className="text-xs text-muted-foreground">Saves colors, visualizer, text and effects as a reusable template.</p>
        <input
          autoFocus
          aria-label="Template name"
          placeholder="Template name"
          value={name}
          onChange={(e) => setName(e.target.value)}
          className="h-8 rounded-md bg-input px-2 text-sm outline-none focus:ring-1 focus:ring-ring"
        />
        <Button type="submit" size="sm" disabled={!name.trim() || busy}>
          Save template
        </Button>
      </form>
    </Popover>
  );
}
