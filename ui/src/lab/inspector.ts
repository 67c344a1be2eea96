// The inspector and the font picker, for tests inside a window: mounts the
// inspector over a sample project in a store of its own.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { createStore, Provider } from "jotai";
import { TooltipProvider } from "../components/ui/tooltip";
import { Inspector } from "../components/inspector";
import { currentProject, history, installedFonts } from "../lib/model/editor";
import { sampleProject } from "../lib/model/fixtures";
import { NativeBridge } from "../lib/native";

export { fontRows, rowWindow } from "../components/font-picker/rows";

/** The editor's inspector column, in CSS pixels. */
export const EDITOR_WIDTH = 272;

/**
 * Mounts the inspector in a column `width` px wide (288 unless told); the
 * installed families come from the bridge. `every` shows the rows that only
 * show with the romanized line and the intro title on.
 */
export async function mountInspector({ width = 288, every = false }: { width?: number; every?: boolean } = {}) {
  const store = createStore();
  const project = sampleProject();
  const style = every
    ? { ...project.style, text: { ...project.style.text, roman: true }, effects: { ...project.style.effects, intro: true } }
    : project.style;
  store.set(currentProject, { ...project, style, templateId: "builtin:lab" });
  const installed = await NativeBridge.cachedSystemFonts();
  store.set(installedFonts, installed);
  const element = document.createElement("div");
  element.style.cssText = `position:fixed;top:0;right:0;width:${width}px;height:100vh;z-index:100;overflow:auto`;
  document.body.appendChild(element);
  const root = createRoot(element);
  root.render(createElement(Provider, { store }, createElement(TooltipProvider, null, createElement(Inspector))));
  return {
    element,
    installed,
    style: () => store.get(currentProject)!.style,
    steps: () => store.get(history).past.length,
    templateId: () => store.get(currentProject)!.templateId,
    unmount() {
      root.unmount();
      element.remove();
    },
  };
}

/** The labels of worded choice buttons (segmented groups) that do not fit their button, with the width each lacks. */
export function cutLabels(root: HTMLElement): { label: string; lacks: number }[] {
  return [...root.querySelectorAll<HTMLElement>("[role=group] > button > span")]
    .filter((span) => span.scrollWidth > span.clientWidth)
    .map((span) => ({ label: span.textContent ?? "", lacks: span.scrollWidth - span.clientWidth }));
}
