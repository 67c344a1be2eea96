// Placeholder until the template gallery lands.
export function TemplateGallery() {
  return <div data-testid="template-gallery" className="min-h-0 flex-1" />;
}
