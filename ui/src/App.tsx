import { lazy, Suspense, type ReactNode } from "react";
import { HashRouter, Route, Routes } from "react-router";
import { Toaster } from "sonner";
import { TooltipProvider } from "@/components/ui/tooltip";
import { AfterInteractive } from "@/components/app/AfterInteractive";
import { AppShell } from "@/components/app/AppShell";
import { Home } from "@/routes/Home";
import { loadEditor, loadGallery, loadRendererPreview } from "@/routes/screens";

const Editor = lazy(loadEditor);
const Gallery = lazy(loadGallery);
const RendererPreview = lazy(loadRendererPreview);

const later = (screen: ReactNode) => <Suspense fallback={null}>{screen}</Suspense>;

// Hash routes: the native side serves only the files of its asset table, so a
// reload of any route must still ask for index.html.
function Screens() {
  return (
    <HashRouter>
      <Routes>
        <Route element={<AppShell />}>
          <Route path="/" element={<Home />} />
          <Route path="/project/:id" element={later(<Editor />)} />
          <Route path="/gallery" element={later(<Gallery />)} />
          <Route path="/renderer" element={later(<RendererPreview />)} />
        </Route>
      </Routes>
    </HashRouter>
  );
}

export function App() {
  return (
    <TooltipProvider delayDuration={400}>
      <Screens />
      {/* Toasts raised before it mounts still show: the toaster takes the open ones. */}
      <AfterInteractive>
        <Toaster
          theme="dark"
          position="bottom-center"
          offset={{ bottom: "var(--toast-bottom, 24px)" }}
          toastOptions={{
            style: {
              background: "var(--color-popover)",
              color: "var(--color-foreground)",
              border: "1px solid var(--color-border)",
              borderRadius: "var(--radius-lg)",
            },
          }}
        />
      </AfterInteractive>
    </TooltipProvider>
  );
}
