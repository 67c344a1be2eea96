import { Film, Music } from "lucide-react";

/** The icon of a song (audio) or a music video (video). */
export function KindIcon({ mode, className }: { mode: "audio" | "video"; className?: string }) {
  return mode === "video" ? <Film className={className} aria-hidden /> : <Music className={className} aria-hidden />;
}
