// The gallery's inspector and font picker, over a sample project in the
// page's store, with a readout of what they changed.
import { useAtomValue, useSetAtom } from "jotai";
import { useEffect, useState } from "react";
import { FieldRow } from "@/components/controls";
import { FontPicker } from "@/components/font-picker";
import { Inspector } from "@/components/inspector";
import { currentProject, history, installedFonts } from "@/lib/model/editor";
import { sampleProject } from "@/lib/model/fixtures";
import { NativeBridge } from "@/lib/native";

export function GalleryInspector() {
  const project = useAtomValue(currentProject);
  const steps = useAtomValue(history).past.length;
  const setProject = useSetAtom(currentProject);
  const setInstalled = useSetAtom(installedFonts);
  const [family, setFamily] = useState<string | null>(null);
  useEffect(() => {
    setProject((p) => p ?? { ...sampleProject({ name: "Gallery song" }), templateId: "builtin:gallery" });
    void NativeBridge.cachedSystemFonts().then(setInstalled);
  }, [setProject, setInstalled]);

  const readout = project && {
    lineHeight: project.style.text.lineHeight,
    font: project.style.text.font,
    fallback: project.style.text.fallback,
    glow: project.style.text.glow,
    templateId: project.templateId,
    steps,
    picked: family,
  };
  return (
    <div className="flex items-start gap-4">
      <Inspector className="w-72 shrink-0 overflow-hidden rounded-lg ring-1 ring-border" />
      <div className="flex w-72 flex-col gap-3">
        <FieldRow label="Any font">
          <FontPicker aria-label="Gallery font" value={family} onChange={setFamily} emptyLabel="None" />
        </FieldRow>
        <pre data-testid="inspector-values" className="whitespace-pre-wrap font-mono text-xxs text-muted-foreground">
          {JSON.stringify(readout, null, 1)}
        </pre>
      </div>
    </div>
  );
}
