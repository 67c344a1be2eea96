// The screens the router loads when first shown, one loader each, so that a
// screen can also be fetched ahead of time (the home screen fetches the
// editor once it has shown its projects).
export const loadEditor = () => import("@/routes/Editor");
export const loadGallery = () => import("@/routes/Gallery");
export const loadRendererPreview = () => import("@/routes/RendererPreview");
