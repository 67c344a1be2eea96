// The codecs offered for a container and frame size, recomputed whenever
// either changes; null while the list is being computed.
import { useEffect, useState } from "react";
import { supportedCodecs } from "@/lib/export/codecs";
import type { Container, ExportCodec } from "@/lib/export/settings";

export function useOfferedCodecs(container: Container, width: number, height: number): ExportCodec[] | null {
  const [offered, setOffered] = useState<ExportCodec[] | null>(null);
  useEffect(() => {
    let live = true;
    setOffered(null);
    supportedCodecs(container, { width, height }).then(
      (codecs) => live && setOffered(codecs),
      () => live && setOffered([]),
    );
    return () => {
      live = false;
    };
  }, [container, width, height]);
  return offered;
}
