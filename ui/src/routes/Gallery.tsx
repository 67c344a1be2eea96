export default function Gallery() {
  return <main className="p-6" data-testid="gallery">Gallery</main>;
}
