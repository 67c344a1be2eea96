import { lazy, Suspense, type ReactNode } from "react";
import { createHashRouter, RouterProvider } from "react-router";
import { Toaster } from "sonner";
import { TooltipProvider } from "@/components/ui/tooltip";
import { AppShell } from "@/components/app/AppShell";
import { Home } from "@/routes/Home";
import { loadEditor, loadGallery, loadRendererPreview } from "@/routes/screens";

const Editor = lazy(loadEditor);
const Gallery = lazy(loadGallery);
const RendererPreview = lazy(loadRendererPreview);

const later = (screen: ReactNode) => <Suspense fallback={null}>{screen}</Suspense>;

// Hash routes: the native side serves only the files of its asset table, so a
// reload of any route must still ask for index.html.
const router = createHashRouter([
  {
    element: <AppShell />,
    children: [
      { path: "/", element: <Home /> },
      { path: "/project/:id", element: later(<Editor />) },
      { path: "/gallery", element: later(<Gallery />) },
      { path: "/renderer", element: later(<RendererPreview />) },
    ],
  },
]);

export function App() {
  return (
    <TooltipProvider delayDuration={400}>
      <RouterProvider router={router} />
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
    </TooltipProvider>
  );
}
