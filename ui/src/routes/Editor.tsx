// The "/project/:id" screen: loads the project (again whenever the id
// changes), then shows the sidebar, the preview and the inspector over the
// timeline, all driven by the page's one playback clock.
import { useEffect, useState } from "react";
import { useNavigate, useParams } from "react-router";
import { atom, useAtomValue } from "jotai";
import { LoaderCircle } from "lucide-react";
import { EditorGrid, HiddenMedia, TransportBar } from "@/components/editor";
import { ExportTab } from "@/components/export-panel";
import { Inspector } from "@/components/inspector";
import { PreviewStage } from "@/components/preview";
import { Sidebar } from "@/components/sidebar";
import { TimelinePanel } from "@/components/timeline";
import { playbackClock } from "@/lib/clock";
import { bindEditorKeys, editorKeyHandlers } from "@/lib/editor-keys";
import { editorPageEnv } from "@/lib/editor-page/env";
import { openEditorPage } from "@/lib/editor-page/load";
import { currentProject } from "@/lib/model/editor";

// Only the name: the page itself must not redraw on every change of the project.
const projectName = atom((get) => get(currentProject)?.name);

function ProjectName() {
  return <h1 className="sr-only" data-testid="editor-project-name">{useAtomValue(projectName) || "Untitled"}</h1>;
}

export default function Editor() {
  const { id = "" } = useParams();
  const navigate = useNavigate();
  const clock = playbackClock();
  const [readyId, setReadyId] = useState<string | null>(null);

  useEffect(() => {
    const visit = openEditorPage(id, editorPageEnv((path) => void navigate(path)), () => setReadyId(id));
    return () => {
      visit.leave();
      setReadyId(null);
    };
  }, [id, navigate]);

  useEffect(() => bindEditorKeys(window, editorKeyHandlers(clock)), [clock]);

  if (readyId !== id) {
    return (
      <main data-testid="editor" aria-busy className="flex h-full items-center justify-center">
        <LoaderCircle className="size-6 animate-spin text-muted-foreground" aria-label="Loading the project" />
      </main>
    );
  }
  return (
    <main data-testid="editor" data-ready className="h-full min-h-0">
      <ProjectName />
      <HiddenMedia clock={clock} />
      <EditorGrid
        sidebar={<Sidebar clock={clock} />}
        preview={<PreviewStage clock={clock} />}
        inspector={<Inspector className="h-full" exportPanel={<ExportTab clock={clock} />} />}
        bottom={<TimelinePanel clock={clock} transport={<TransportBar clock={clock} />} />}
      />
    </main>
  );
}
