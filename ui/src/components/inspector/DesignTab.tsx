// The design tab: the style's sections, drawn from the design table.
import { useAtomValue } from "jotai";
import { FieldRow, Section } from "@/components/controls";
import { coverImage, currentMode, currentStyle } from "@/lib/model/editor";
import type { Style } from "@/lib/model/schema";
import { cn } from "@/lib/cn";
import { ControlView } from "./ControlView";
import { DESIGN_SECTIONS, visibleRows, type RowContext, type SectionSpec } from "./sections";

export function DesignTab() {
  const style = useAtomValue(currentStyle);
  const mode = useAtomValue(currentMode);
  const cover = useAtomValue(coverImage);
  if (!style) return <p className="p-3 text-xs text-muted-foreground">No project is open.</p>;
  const context: RowContext = { style, media: mode === "video" ? "video" : cover ? "image" : null };
  return (
    <div>
      {DESIGN_SECTIONS.map((section) => (
        <SectionView key={section.title} section={section} context={context} />
      ))}
    </div>
  );
}

function PaletteBar({ palette }: { palette: Style["palette"] }) {
  return <div data-testid="palette-bar" className="h-2 w-16 rounded-full" style={{ background: `linear-gradient(to right, ${palette.join(", ")})` }} />;
}

function SectionView({ section, context }: { section: SectionSpec; context: RowContext }) {
  const rows = visibleRows(section, context);
  return (
    <Section title={section.title} actions={section.paletteBar ? <PaletteBar palette={context.style.palette} /> : undefined}>
      <div className={cn("flex flex-col gap-2", section.columns === 2 && "grid grid-cols-2 gap-x-2 gap-y-0")}>
        {rows.map((row, i) => {
          const controls = row.controls.map((c, k) => <ControlView key={k} control={c} style={context.style} label={row.label} />);
          return row.label ? (
            <FieldRow key={i} label={row.label}>
              {row.wrap ? <div className="flex min-w-0 flex-1 flex-wrap items-center gap-1">{controls}</div> : controls}
            </FieldRow>
          ) : (
            <div key={i} className="flex min-w-0 items-center gap-3">
              {controls}
            </div>
          );
        })}
      </div>
    </Section>
  );
}
