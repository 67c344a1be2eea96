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

/** Mounts the inspector in a 288 px column; the installed families come from the bridge. */
export async function mountInspector() {
  const store = createStore();
  store.set(currentProject, { ...sampleProject(), templateId: "builtin:lab" });
  const installed = await NativeBridge.cachedSystemFonts();
  store.set(installedFonts, installed);
  const element = document.createElement("div");
  element.style.cssText = "position:fixed;top:0;right:0;width:288px;height:100vh;z-index:100;overflow:auto";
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
