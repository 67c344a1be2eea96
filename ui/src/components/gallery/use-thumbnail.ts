// A template's thumbnail for a card: from the cache at once when it is
// there, else drawn; a card gone before its picture is ready ignores it.
import { useEffect, useState } from "react";
import type { Style } from "@/lib/model/schema";
import { cachedThumbnail, templateThumbnail } from "@/lib/templates/thumbnail";

export function useThumbnail(style: Style, video: boolean): string | null {
  const [shown, setShown] = useState(() => ({ style, video, url: cachedThumbnail(style, video) }));
  const current = shown.style === style && shown.video === video ? shown.url : cachedThumbnail(style, video);
  useEffect(() => {
    if (cachedThumbnail(style, video)) return;
    let live = true;
    templateThumbnail(style, video).then(
      (url) => live && setShown({ style, video, url }),
      (err: unknown) => console.error("template thumbnail", err),
    );
    return () => {
      live = false;
    };
  }, [style, video]);
  return current;
}
