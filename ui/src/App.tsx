import { lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { HashRouter, Route, Routes } from "react-router";
import { AfterInteractive } from "@/components/app/AfterInteractive";
import { AppShell } from "@/components/app/AppShell";
import { Home } from "@/routes/Home";
import { loadEditor, loadGallery, loadRendererPreview } from "@/routes/screens";

const TOOLTIP_DELAY_MS = 400;
const Toaster = lazy(() => import("sonner").then((m) => ({ default: m.Toaster })));

// Tooltips live only on the screens loaded later, so their provider (and the
// positioning code under it) loads with each of them, not with the home
// screen: each such screen shows under its own provider.
function later(load: () => Promise<{ default: ComponentType }>) {
  return lazy(() =>
    Promise.all([load(), import("@/components/ui/tooltip")]).then(([{ default: Screen }, { TooltipProvider }]) => ({
      default: () => (
        <TooltipProvider delayDuration={TOOLTIP_DELAY_MS}>
          <Screen />
        </TooltipProvider>
      ),
    })),
  );
}

const Editor = later(loadEditor);
const Gallery = later(loadGallery);
const RendererPreview = later(loadRendererPreview);

const suspended = (screen: ReactNode) => <Suspense fallback={null}>{screen}</Suspense>;

// Hash routes: the native side serves only the files of its asset table, so a
// reload of any route must still ask for index.html.
function Screens() {
  return (
    <HashRouter>
      <Routes>
        <Route element={<AppShell />}>
          <Route path="/" element={<Home />} />
          <Route path="/project/:id" element={suspended(<Editor />)} />
          <Route path="/gallery" element={suspended(<Gallery />)} />
          <Route path="/renderer" element={suspended(<RendererPreview />)} />
        </Route>
      </Routes>
    </HashRouter>
  );
}

export function App() {
  return (
    <>
      <Screens />
      {/* Loaded once the home screen takes input; toasts raised before it still show. */}
      <AfterInteractive>
        <Suspense fallback={null}>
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
        </Suspense>
      </AfterInteractive>
    </>
  );
}
