// The gallery's installed-font list: each family in its own preview face.
import { useEffect, useState } from "react";
import { NativeBridge } from "@/lib/native";

export function InstalledFonts() {
  const [families, setFamilies] = useState<string[]>([]);
  const [faces, setFaces] = useState<Record<string, string | null>>({});
  useEffect(() => {
    let live = true;
    void NativeBridge.cachedSystemFonts().then((list) => {
      if (!live) return;
      setFamilies(list);
      for (const family of list)
        void NativeBridge.loadPreviewFace(family).then((face) => live && setFaces((f) => ({ ...f, [family]: face })));
    });
    return () => {
      live = false;
    };
  }, []);
  if (families.length === 0) return <p className="text-xs text-muted-foreground">No installed fonts (needs the desktop app).</p>;
  return (
    <ul className="flex flex-col gap-1">
      {families.map((family) => (
        <li
          key={family}
          data-testid={`installed-${family}`}
          data-face={faces[family] ?? ""}
          className="text-base"
          style={{ fontFamily: faces[family] ? `"${faces[family]}", sans-serif` : undefined }}
        >
          {family}
        </li>
      ))}
    </ul>
  );
}
