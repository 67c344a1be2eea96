// The project route's screen until the editor lands: loads the project into
// the shared state so the window title and the save shortcut see it.
import { useEffect, useState } from "react";
import { Link, useParams } from "react-router";
import { useSetAtom } from "jotai";
import { currentProject } from "@/lib/model/editor";
import { projectStore } from "@/lib/model/store";
import { errorText } from "@/lib/app/errors";

export default function Editor() {
  const { id = "" } = useParams();
  const setProject = useSetAtom(currentProject);
  const [state, setState] = useState<{ name: string } | "missing" | string | null>(null);

  useEffect(() => {
    let live = true;
    projectStore()
      .getProject(id)
      .then((p) => {
        if (!live) return;
        setProject(p);
        setState(p ? { name: p.name || "Untitled" } : "missing");
      })
      .catch((err: unknown) => live && setState(errorText(err)));
    return () => {
      live = false;
      setProject(null);
    };
  }, [id, setProject]);

  return (
    <main className="flex h-full flex-col items-center justify-center gap-3" data-testid="editor">
      {state === null ? null : typeof state === "object" ? (
        <h1 className="font-heading text-xl" data-testid="editor-project-name">{state.name}</h1>
      ) : (
        <p className="text-muted-foreground">{state === "missing" ? "This project is not in this browser." : state}</p>
      )}
      <p className="text-sm text-muted-foreground">The editor is not built yet.</p>
      <Link to="/" className="text-xs text-primary underline-offset-4 hover:underline">Back to projects</Link>
    </main>
  );
}
