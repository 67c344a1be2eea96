// The editor's sidebar (header, tabs, template gallery) for tests inside a
// window: mounts it over a project in the page's own cells, and the
// thumbnail pieces the tests look at.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { getDefaultStore } from "jotai";
import { MemoryRouter } from "react-router";
import { TooltipProvider } from "../components/ui/tooltip";
import { Sidebar } from "../components/sidebar";
import { encodeWav, planarBuffer } from "../lib/audio";
import { PlaybackClock } from "../lib/clock";
import { currentProject, history, userTemplates } from "../lib/model/editor";
import { EMPTY_HISTORY } from "../lib/model/history";
import { projectStore } from "../lib/model/store";
import { readProject } from "../lib/model/schema";
import "../lib/fonts/faces";

export { sampleProject } from "../lib/model/fixtures";
export { BUILTIN_TEMPLATES } from "../lib/templates";
export { duskFrame } from "../lib/templates/dusk";
export { SAMPLE_LINES, SAMPLE_TIME, sampleLevels } from "../lib/templates/sample-scene";
export { drawThumbnail, isVideoTemplate, pageThumbnails, templateThumbnail, THUMB_HEIGHT, THUMB_WIDTH } from "../lib/templates/thumbnail";

/**
 * Shows the sidebar in `element` for `project` (a project record): the
 * project becomes the open one, with a fresh history, the stored user
 * templates, and a second of silence as its song so it can be saved.
 */
export async function mount(element: HTMLElement, project: unknown) {
  const store = getDefaultStore();
  const files = projectStore();
  const p = readProject(project);
  if (!(await files.getMedia(p.mediaId))) await files.putMedia(p.mediaId, encodeWav(planarBuffer([new Float32Array(8000)], 8000)));
  store.set(currentProject, p);
  store.set(history, EMPTY_HISTORY);
  store.set(userTemplates, await files.listTemplates());
  const root = createRoot(element);
  root.render(
    createElement(MemoryRouter, null, createElement(TooltipProvider, null, createElement(Sidebar, { clock: new PlaybackClock() }))),
  );
  return {
    project: () => store.get(currentProject),
    steps: () => store.get(history).past.length,
    userTemplates: () => store.get(userTemplates),
    unmount() {
      root.unmount();
      store.set(currentProject, null);
    },
  };
}
