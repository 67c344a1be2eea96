// What is global to the window around every route: documents opened by the
// system, the open and save shortcuts, the window title, the question before
// an opened document replaces newer changes, and writing what is pending when
// the window is asked to quit.
import { lazy, Suspense, useEffect, useRef } from "react";
import { Outlet, useLocation } from "react-router";
import { atom, useAtomValue, useStore } from "jotai";
import { writePending } from "@/lib/autosave/pending";
import { unwrittenChanges } from "@/lib/autosave/unwritten";
import { currentProject } from "@/lib/model/editor";
import { isDesktop, NativeBridge } from "@/lib/native";
import { lastOfBatch } from "@/lib/app/open-flow";
import { replaceQuestion } from "@/lib/app/replace-prompt";
import { saveOpenProject } from "@/lib/app/save";
import { shortcutFor } from "@/lib/app/shortcuts";
import { isProjectPath, PRODUCT, windowTitle } from "@/lib/app/title";
import { useOpenProject } from "./use-open-project";

const ReplaceDialog = lazy(() => import("./ReplaceDialog").then((m) => ({ default: m.ReplaceDialog })));

function applyTitle(title: string) {
  if (isDesktop) NativeBridge.setWindowTitle(title).catch(() => undefined);
  else document.title = title;
}

// The title on a project route, as text: an edit that keeps it re-renders nothing.
const projectTitle = atom((get) => windowTitle(get(currentProject), true, get(unwrittenChanges)));

export function AppShell() {
  const { pathname } = useLocation();
  const store = useStore();
  const titleOnProject = useAtomValue(projectTitle);
  const openProject = useOpenProject();
  const onProject = isProjectPath(pathname);

  useEffect(() => {
    const stop = NativeBridge.watchOpenedFiles((paths) => {
      const last = lastOfBatch(paths);
      if (last) void openProject(last);
    });
    const onKey = (e: KeyboardEvent) => {
      const shortcut = shortcutFor(e, onProject && store.get(currentProject) !== null);
      if (!shortcut) return;
      e.preventDefault();
      if (e.repeat) return; // held keys ask once
      if (shortcut === "open") void openProject();
      else void saveOpenProject(shortcut === "save-as");
    };
    window.addEventListener("keydown", onKey, true);
    return () => {
      stop();
      window.removeEventListener("keydown", onKey, true);
    };
  }, [pathname, onProject, store, openProject]);

  useEffect(() => NativeBridge.whenQuitting(writePending), []);

  // Remembered per route visit: coming back home sets "Vornaki" again.
  const applied = useRef<string | null>(null);
  useEffect(() => {
    applied.current = null;
  }, [pathname]);
  useEffect(() => {
    const title = onProject ? titleOnProject : PRODUCT;
    if (title === applied.current) return;
    applied.current = title;
    applyTitle(title);
  }, [titleOnProject, onProject, pathname]);

  const question = useAtomValue(replaceQuestion);
  return (
    <>
      <Outlet />
      {question && (
        <Suspense fallback={null}>
          <ReplaceDialog question={question} />
        </Suspense>
      )}
    </>
  );
}
