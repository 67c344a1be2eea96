import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "./index.css";
import "./lib/fonts/faces";
import { App } from "./App";
import { facesSettled } from "./lib/home/startup";
import { isDesktop, NativeBridge } from "./lib/native";

declare global {
  interface Window {
    __vnkLab?: (name: string) => Promise<Record<string, unknown>>;
  }
}
// Tests inside a window reach the page's modules through this (loaded lazily).
window.__vnkLab = (name) => import("./lab").then((lab) => lab.load(name));

// The interface faces load before the first render (for a moment at most; the
// page preloads their files), so the first layout is drawn with them.
const faces = ["Figtree Variable", "Merriweather Variable"].map((family) => document.fonts.load(`16px "${family}"`));

// A file dropped outside a drop zone must never replace the page.
for (const type of ["dragover", "drop"]) window.addEventListener(type, (e) => e.preventDefault());

// Tell the native side the page is ready for events.
if (isDesktop) NativeBridge.connect().catch((err: unknown) => console.error(err));

// The first render runs in one go, not in tasks React schedules after it: the
// page's first frame is the home screen, not an empty page before it.
void facesSettled(faces).then(() => {
  const root = createRoot(document.getElementById("root")!);
  flushSync(() =>
    root.render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  );
});
