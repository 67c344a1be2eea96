// The home screen: start a project from a song or video, reopen or delete a
// stored one. What only stored projects or a deletion need (the schemas, the
// store, the cards with their menus, the dialog) loads after the composer
// takes input, and so does the project list.
import { lazy, Suspense, useEffect, useRef, useState, type DragEvent } from "react";
import { useNavigate } from "react-router";
import { Composer, type ComposerHandle } from "@/components/home/Composer";
import { Glow } from "@/components/home/Glow";
import { Sidebar } from "@/components/home/Sidebar";
import { useOpenProject } from "@/components/app/use-open-project";
import { showError } from "@/lib/app/notify";
import { afterInteractive } from "@/lib/home/startup";
import { loadEditor } from "@/routes/screens";
import type { Project } from "@/lib/model/schema";

type Card = typeof import("@/components/home/ProjectCard").ProjectCard;
const DeleteDialog = lazy(() => import("@/components/home/DeleteDialog").then((m) => ({ default: m.DeleteDialog })));
const store = () => import("@/lib/model/store").then((m) => m.projectStore());

export function Home() {
  const navigate = useNavigate();
  const openProject = useOpenProject();
  const composer = useRef<ComposerHandle>(null);
  const [projects, setProjects] = useState<Project[] | null>(null);
  const [cards, setCards] = useState<{ Card: Card } | null>(null);
  const [pendingDelete, setPendingDelete] = useState<Project | null>(null);
  // Mounted from the first deletion on, so that it can close as it opens.
  const [deleting, setDeleting] = useState(false);
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    let live = true;
    // The cards load beside the list and show with it, once the composer is drawn.
    afterInteractive()
      .then(() => Promise.all([store().then((s) => s.listProjects()), import("@/components/home/ProjectCard")]))
      .then(([list, module]) => {
        if (!live) return;
        setCards({ Card: module.ProjectCard });
        setProjects(list);
        // The editor is fetched and made ready while the user looks at the projects.
        setTimeout(() => void loadEditor().catch(() => {}), 0);
      })
      .catch((err: unknown) => {
        if (!live) return;
        setProjects([]);
        showError(err);
      });
    return () => {
      live = false;
    };
  }, []);

  const onDrag = (e: DragEvent) => {
    e.preventDefault();
    setDragging(true);
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setDragging(false);
    const file = e.dataTransfer.files[0];
    if (file) composer.current?.attach(file);
  };

  // The dialog stays until the project is gone, so it closes together with
  // the card; a failure part-way still closes it, with the error shown.
  async function remove(project: Project) {
    try {
      await (await import("@/lib/home/delete")).deleteStoredProject(project);
      setProjects((list) => list?.filter((p) => p.id !== project.id) ?? null);
    } catch (err) {
      showError(err);
    } finally {
      setPendingDelete(null);
    }
  }

  return (
    <div
      className="flex h-full"
      data-testid="home"
      onDragOver={onDrag}
      onDragEnter={onDrag}
      onDragLeave={(e) => e.relatedTarget === null && setDragging(false)}
      onDrop={onDrop}
    >
      <Sidebar projects={projects} onNew={() => composer.current?.choose()} onOpen={() => void openProject()} />
      <div className="w-px shrink-0 bg-border" />
      <main className="relative min-w-0 flex-1 overflow-y-auto">
        <Glow />
        <div className="relative mx-auto flex max-w-5xl flex-col items-center gap-6 px-8 pt-24 pb-12">
          <h1 className="text-center font-heading text-3xl">What are we singing today?</h1>
          <Composer
            ref={composer}
            dropTarget={dragging}
            onCreated={(project, hasLyrics) => {
              void import("@/lib/home/create").then(({ markAutoAlign }) => {
                markAutoAlign(project, hasLyrics, sessionStorage);
                void navigate(`/project/${project.id}`);
              });
            }}
          />
          <p className="max-w-md text-center text-xs text-muted-foreground">
            Your media never leaves this computer. Lyrics are aligned to the vocals, then rendered and encoded on your
            machine.
          </p>
        </div>
        <section className="relative mx-auto max-w-5xl px-8 pb-16">
          <h2 className="mb-4 flex items-baseline gap-2 text-sm font-strong">
            Recent projects
            {projects && <span className="text-muted-foreground" data-testid="project-count">{projects.length}</span>}
          </h2>
          {projects?.length === 0 && <p className="text-sm text-muted-foreground">Projects you create will show up here.</p>}
          {projects && projects.length > 0 && cards && (
            <div className="grid gap-5" style={{ gridTemplateColumns: "repeat(auto-fill, minmax(210px, 1fr))" }} data-testid="project-grid">
              {projects.map((p) => (
                <cards.Card
                  key={p.id}
                  project={p}
                  onDelete={() => {
                    setDeleting(true);
                    setPendingDelete(p);
                  }}
                />
              ))}
            </div>
          )}
        </section>
      </main>
      {deleting && (
        <Suspense fallback={null}>
          <DeleteDialog project={pendingDelete} onCancel={() => setPendingDelete(null)} onConfirm={(p) => void remove(p)} />
        </Suspense>
      )}
    </div>
  );
}
