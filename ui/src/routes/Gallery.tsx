// Every control and wrapper on one page, for looking at and for the
// end-to-end screenshots.
import { useEffect, useState } from "react";
import { AlignCenter, AlignLeft, AlignRight, Bold, Eye, Italic, Trash2, Type } from "lucide-react";
import { toast } from "sonner";
import { Checkbox, ColorField, ColorPicker, FieldRow, IconButton, ScrubField, Section, Segmented, SelectField, Slider } from "@/components/controls";
import { Button, BUTTON_SIZES, BUTTON_VARIANTS } from "@/components/ui/button";
import { Logo } from "@/components/ui/logo";
import { Popover } from "@/components/ui/popover";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from "@/components/ui/dropdown-menu";
import {
  AlertDialog, AlertDialogAction, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter,
  AlertDialogHeader, AlertDialogTitle, AlertDialogTrigger,
} from "@/components/ui/alert-dialog";
import { DEFAULT_PALETTE } from "@/lib/model/schema";
import { LAYOUTS, type HAlign, type Layout } from "@/lib/model/enums";
import { NativeBridge } from "@/lib/native";
import { InstalledFonts } from "./InstalledFonts";
import { GalleryInspector } from "./GalleryInspector";

declare global {
  interface Window {
    /** The bridge, reachable from the end-to-end harness while the gallery is shown. */
    __vnkGallery?: typeof NativeBridge;
  }
}

const SWATCHES = [...DEFAULT_PALETTE, "#ffffff", "#000000", "#e93f3f", "#008cff"];

export default function Gallery() {
  const [size, setSize] = useState(54);
  const [scale, setScale] = useState(1.85);
  const [weight, setWeight] = useState(700);
  const [tracking, setTracking] = useState(0);
  const [align, setAlign] = useState<HAlign>("center");
  const [layout, setLayout] = useState<Layout>("scroll");
  const [roman, setRoman] = useState(true);
  const [idle, setIdle] = useState("#ffffff");
  const [idleOpacity, setIdleOpacity] = useState(0.4);
  const [stroke, setStroke] = useState("#24B1B1");
  const [picked, setPicked] = useState("#e37434");
  const [bold, setBold] = useState(true);
  const [inspector, setInspector] = useState(false);
  useEffect(() => {
    window.__vnkGallery = NativeBridge;
    return () => {
      delete window.__vnkGallery;
    };
  }, []);

  return (
    <main data-testid="gallery" className="flex min-h-full gap-6 bg-background p-6">
      <aside className="w-72 shrink-0 rounded-lg bg-sidebar ring-1 ring-border">
        <Section title="Text" actions={<IconButton icon={<Eye />} label="Preview" active />}>
          <FieldRow label="Size">
            <Slider value={size} onChange={setSize} min={16} max={160} aria-label="Size" />
          </FieldRow>
          <FieldRow label="Scale">
            <Slider value={scale} onChange={setScale} min={1} max={3} step={0.05} format={(v) => v.toFixed(2)} aria-label="Scale" />
          </FieldRow>
          <FieldRow label="Weight">
            <ScrubField value={weight} onChange={setWeight} label={<Type />} min={100} max={900} step={100} hint="Weight" />
            <ScrubField value={tracking} onChange={setTracking} label="T" min={-0.1} max={0.5} step={0.01} hint="Tracking" />
          </FieldRow>
          <FieldRow label="Align">
            <Segmented
              value={align}
              onChange={setAlign}
              items={[
                { value: "left", label: "Left", icon: <AlignLeft /> },
                { value: "center", label: "Center", icon: <AlignCenter /> },
                { value: "right", label: "Right", icon: <AlignRight /> },
              ]}
            />
          </FieldRow>
          <FieldRow label="Layout">
            <SelectField
              aria-label="Layout"
              value={layout}
              onChange={setLayout}
              options={LAYOUTS.map((l) => ({ value: l, label: l[0]!.toUpperCase() + l.slice(1), hint: l === "scroll" ? "default" : undefined }))}
            />
          </FieldRow>
          <Checkbox checked={roman} onChange={setRoman} label="Romanized line" />
        </Section>
        <Section title="Colours">
          <FieldRow label="Idle">
            <ColorField aria-label="Idle colour" color={idle} onChange={setIdle} opacity={idleOpacity} onOpacityChange={setIdleOpacity} swatches={SWATCHES} />
          </FieldRow>
          <FieldRow label="Outline">
            <ColorField aria-label="Outline colour" color={stroke} onChange={setStroke} swatches={SWATCHES} />
          </FieldRow>
        </Section>
        <Section title="Installed fonts">
          <InstalledFonts />
        </Section>
      </aside>

      <div className="flex flex-col gap-6">
        <div className="flex items-center gap-4">
          <Logo />
          <Logo wordmark={false} />
          <span data-testid="values" className="font-mono text-xs text-muted-foreground">
            {JSON.stringify({ size, scale, weight, tracking, align, layout, roman, idle, idleOpacity, stroke, picked })}
          </span>
        </div>
        <div className="flex flex-wrap gap-2">
          {BUTTON_VARIANTS.map((v) => (
            <Button key={v} variant={v} onClick={() => toast(`${v} pressed`)}>
              {v}
            </Button>
          ))}
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {BUTTON_SIZES.map((s) => (
            <Button key={s} size={s} variant="secondary" aria-label={s}>
              {s.startsWith("icon") ? <Bold /> : s}
            </Button>
          ))}
          <IconButton icon={<Bold />} label="Bold" active={bold} onClick={() => setBold(!bold)} />
          <IconButton icon={<Italic />} label="Italic" disabled />
        </div>
        <div className="flex flex-wrap items-start gap-4">
          <div className="rounded-lg bg-popover p-3 ring-1 ring-border">
            <ColorPicker color={picked} onChange={setPicked} swatches={SWATCHES} />
          </div>
          <div className="flex flex-col gap-2">
            <DropdownMenu>
              <DropdownMenuTrigger asChild>
                <Button variant="outline">Menu</Button>
              </DropdownMenuTrigger>
              <DropdownMenuContent>
                <DropdownMenuItem>Rename</DropdownMenuItem>
                <DropdownMenuItem>Duplicate</DropdownMenuItem>
                <DropdownMenuSeparator />
                <DropdownMenuItem variant="destructive">
                  <Trash2 /> Delete
                </DropdownMenuItem>
              </DropdownMenuContent>
            </DropdownMenu>
            <Popover trigger={<Button variant="outline">Popover</Button>}>
              <p className="text-xs">A floating panel, 288 pixels wide.</p>
            </Popover>
            <AlertDialog>
              <AlertDialogTrigger asChild>
                <Button variant="destructive">Delete project</Button>
              </AlertDialogTrigger>
              <AlertDialogContent size="sm">
                <AlertDialogHeader>
                  <AlertDialogTitle>Delete this project?</AlertDialogTitle>
                  <AlertDialogDescription>Its song, cover and stems go with it.</AlertDialogDescription>
                </AlertDialogHeader>
                <AlertDialogFooter>
                  <AlertDialogCancel>Cancel</AlertDialogCancel>
                  <AlertDialogAction>Delete</AlertDialogAction>
                </AlertDialogFooter>
              </AlertDialogContent>
            </AlertDialog>
          </div>
        </div>
        <Checkbox checked={inspector} onChange={setInspector} label="Show the inspector and the font picker" />
        {inspector && <GalleryInspector />}
      </div>
    </main>
  );
}
