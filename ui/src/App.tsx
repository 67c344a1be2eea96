import { lazy, Suspense } from "react";
import { createHashRouter, RouterProvider } from "react-router";
import { Toaster } from "sonner";
import { TooltipProvider } from "@/components/ui/tooltip";
import { Home } from "@/routes/Home";

const Gallery = lazy(() => import("@/routes/Gallery"));
const RendererPreview = lazy(() => import("@/routes/RendererPreview"));

// Hash routes: the native side serves only the files of its asset table, so a
// reload of any route must still ask for index.html.
const router = createHashRouter([
  { path: "/", element: <Home /> },
  {
    path: "/gallery",
    element: (
      <Suspense fallback={null}>
        <Gallery />
      </Suspense>
    ),
  },
  { path: "/renderer", element: <Suspense fallback={null}><RendererPreview /></Suspense> },
]);

export function App() {
  return (
    <TooltipProvider delayDuration={400}>
      <RouterProvider router={router} />
      <Toaster theme="dark" position="bottom-right" />
    </TooltipProvider>
  );
}
