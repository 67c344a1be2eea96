// "Cover image" (audio projects): a drop area that also opens a file
// chooser, showing the current cover; "Remove image" in the header.
import { useRef, useState } from "react";
import { useAtomValue } from "jotai";
import { ImagePlus } from "lucide-react";
import { Section } from "@/components/controls";
import { Button } from "@/components/ui/button";
import { useTimingEnv } from "@/components/lyrics/timing-env";
import { cn } from "@/lib/cn";
import { coverImage, currentImageId, hasProject } from "@/lib/model/editor";
import { CoverPicture } from "./CoverPicture";
import { removeCover, setCover } from "./cover";

const CHECKERBOARD = "repeating-conic-gradient(rgba(255,255,255,0.06) 0% 25%, transparent 0% 50%) 0 0 / 16px 16px";

export function CoverSection() {
  const env = useTimingEnv();
  const open = useAtomValue(hasProject);
  const imageId = useAtomValue(currentImageId);
  const image = useAtomValue(coverImage);
  const chooser = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  if (!open) return null;
  const take = (file: File | undefined) => {
    if (file) void setCover(env, file);
  };
  return (
    <Section
      title="Cover image"
      actions={imageId && (
        <Button variant="ghost" size="xs" onClick={() => void removeCover(env)}>
          Remove image
        </Button>
      )}
    >
      <button
        type="button"
        data-testid="cover-drop"
        aria-label="Cover image"
        onClick={() => chooser.current?.click()}
        onDragOver={(e) => {
          e.preventDefault();
          setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={(e) => {
          e.preventDefault();
          setOver(false);
          take(e.dataTransfer.files[0]);
        }}
        style={{ background: CHECKERBOARD }}
        className={cn(
          "relative flex aspect-video w-full flex-col items-center justify-center gap-1.5 overflow-hidden rounded-md border border-dashed border-border text-xxs text-muted-foreground hover:border-ring",
          over && "border-primary",
        )}
      >
        {image ? <CoverPicture image={image} /> : (
          <>
            <ImagePlus className="size-5" />
            <span>Drop or choose an image</span>
          </>
        )}
      </button>
      <input
        ref={chooser}
        data-testid="cover-file"
        type="file"
        accept="image/*"
        hidden
        onChange={(e) => {
          const input = e.currentTarget;
          const file = input.files?.[0];
          input.value = "";
          take(file);
        }}
      />
      <p className="text-xxs text-muted-foreground">An album cover works well. Blur and dim are under Background in the inspector.</p>
    </Section>
  );
}
