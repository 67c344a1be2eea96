// Below the preview: the project's aspect, one undo step per choice.
import { RectangleHorizontal, RectangleVertical, Square } from "lucide-react";
import { useAtomValue, useStore } from "jotai";
import { IconButton } from "@/components/controls";
import type { Aspect } from "@/lib/model/enums";
import { currentAspect, edit } from "@/lib/model/editor";

const CHOICES: { aspect: Aspect; label: string; icon: React.ReactNode }[] = [
  { aspect: "landscape", label: "Landscape 16:9", icon: <RectangleHorizontal /> },
  { aspect: "square", label: "Square 1:1", icon: <Square /> },
  { aspect: "portrait", label: "Portrait 9:16", icon: <RectangleVertical /> },
];

export function AspectSwitcher() {
  const store = useStore();
  const aspect = useAtomValue(currentAspect);
  const choose = (next: Aspect) => edit((p) => (p.aspect === next ? p : { ...p, aspect: next }), null, store);
  return (
    <div className="flex items-center justify-center gap-1" data-testid="aspect-switcher">
      {CHOICES.map((c) => (
        <IconButton key={c.aspect} label={c.label} icon={c.icon} active={c.aspect === aspect} aria-pressed={c.aspect === aspect} onClick={() => choose(c.aspect)} />
      ))}
    </div>
  );
}
