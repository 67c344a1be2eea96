import { Link } from "react-router";
import { Logo } from "@/components/ui/logo";
import { WEB_LYRIC_FONTS } from "@/lib/fonts/families";

export function Home() {
  return (
    <main className="flex h-full flex-col items-center justify-center gap-6">
      <Logo className="scale-150" />
      <p className="text-muted-foreground">Karaoke videos for Khmer songs.</p>
      <div className="flex flex-wrap justify-center gap-3 px-8" data-testid="lyric-fonts">
        {WEB_LYRIC_FONTS.map((family) => (
          <span key={family} title={family} style={{ fontFamily: `"${family}", sans-serif` }} className="text-lg">
            ស្រឡាញ់
          </span>
        ))}
      </div>
      <Link to="/gallery" className="text-xs text-primary underline-offset-4 hover:underline">
        Controls
      </Link>
    </main>
  );
}
