import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "./index.css";
import "./lib/fonts/faces";
import { App } from "./App";
import { isDesktop, NativeBridge } from "./lib/native";

declare global {
  interface Window {
    __vnkLab?: (name: string) => Promise<Record<string, unknown>>;
  }
}
// Tests inside a window reach the page's modules through this (loaded lazily).
window.__vnkLab = (name) => import("./lab").then((lab) => lab.load(name));

// The interface faces start loading with the first render, not after its
// layout, so the first paint has them.
for (const family of ["Figtree Variable", "Merriweather Variable"]) {
  document.fonts.load(`16px "${family}"`).catch(() => undefined);
}

// A file dropped outside a drop zone must never replace the page.
for (const type of ["dragover", "drop"]) window.addEventListener(type, (e) => e.preventDefault());

// Tell the native side the page is ready for events.
if (isDesktop) NativeBridge.connect().catch((err: unknown) => console.error(err));

// The first render runs now, in this task, not in one React schedules after
// it: the page's first frame is the home screen, not an empty page before it.
const root = createRoot(document.getElementById("root")!);
flushSync(() =>
  root.render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
