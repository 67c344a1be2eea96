// Placeholder until the media panel lands.
export function MediaPanel() {
  return <div data-testid="media-panel" className="min-h-0 flex-1" />;
}
