// Draws one control of the design table over the open project's style;
// every change goes through the editor, one undo step per field burst.
import { useStore } from "jotai";
import { AlignCenter, AlignLeft, AlignRight, Bold, Type } from "lucide-react";
import { Checkbox, ColorField, ScrubField, Segmented, SelectField, Slider } from "@/components/controls";
import { FontPicker } from "@/components/font-picker";
import { setPaletteColor, setStyleField, type Store } from "@/lib/model/editor";
import type { Style } from "@/lib/model/schema";
import { FORMATS, READERS, swatchesFor } from "./format";
import { readField, type Control, type FieldRef } from "./sections";

const ICONS = { "align-left": <AlignLeft />, "align-center": <AlignCenter />, "align-right": <AlignRight /> };
const HANDLES = { weight: <Bold />, size: <Type />, W: "W" };

/** Writes one style field as an edit of the open project. */
export function writeField({ group, field }: FieldRef, value: unknown, store: Store): void {
  (setStyleField as (g: string, f: string, v: unknown, s: Store) => void)(group, field, value, store);
}

/** `label` names the control for assistive technology (the row's label); the field path stands in without one. */
export function ControlView({ control, style, label }: { control: Control; style: Style; label?: string }) {
  const store = useStore();
  const name = label ?? ("ref" in control ? `${control.ref.group}.${control.ref.field}` : undefined);
  const set = (r: FieldRef) => (value: unknown) => writeField(r, value, store);
  switch (control.kind) {
    case "font": {
      const value = readField(style, control.ref) as string | null;
      const empty = typeof control.emptyLabel === "function" ? control.emptyLabel(style) : control.emptyLabel;
      return (
        <FontPicker
          aria-label={control.name}
          value={value}
          emptyLabel={empty}
          onChange={(family) => {
            // A family that cannot be unset ignores the empty choice.
            if (family === null && empty === undefined) return;
            set(control.ref)(family);
          }}
        />
      );
    }
    case "scrub":
      return (
        <ScrubField
          value={readField(style, control.ref) as number}
          onChange={set(control.ref)}
          label={HANDLES[control.handle]}
          hint={control.hint}
          min={control.min}
          max={control.max}
          step={control.step}
          format={FORMATS[control.format]}
          parse={READERS[control.format]}
        />
      );
    case "slider":
      return (
        <Slider
          aria-label={name}
          value={readField(style, control.ref) as number}
          onChange={set(control.ref)}
          min={control.min}
          max={control.max}
          step={control.step}
          format={FORMATS[control.format]}
          parse={READERS[control.format]}
        />
      );
    case "select":
      return (
        <SelectField
          aria-label={name}
          value={String(readField(style, control.ref))}
          onChange={set(control.ref)}
          options={control.options.map((o) => ({ value: String(o.value), label: o.label, hint: o.hint }))}
        />
      );
    case "segmented": {
      // Items are keyed by position so boolean fields work as well as named ones.
      const current = control.items.findIndex((i) => i.value === readField(style, control.ref));
      return (
        <Segmented
          // Icon-only groups keep their icons' width; worded ones share the rest
          // and never cut a label (a row that wraps puts what follows below).
          className={control.items.every((i) => i.icon) ? "w-[76px] shrink-0" : "w-auto min-w-fit flex-1 [&>button]:min-w-fit"}
          value={String(current)}
          onChange={(k) => set(control.ref)(control.items[Number(k)]!.value)}
          items={control.items.map((item, k) => ({ value: String(k), label: item.label, icon: item.icon ? ICONS[item.icon] : undefined }))}
        />
      );
    }
    case "checkbox":
      return <Checkbox checked={readField(style, control.ref) as boolean} onChange={set(control.ref)} label={control.label} />;
    case "color": {
      const own = readField(style, control.ref) as string | null;
      const shown = own ?? (control.fallback ? (readField(style, control.fallback) as string) : "#000000");
      const opacity = control.opacity;
      return (
        <ColorField
          aria-label={name}
          color={shown}
          onChange={set(control.ref)}
          {...(opacity ? { opacity: readField(style, opacity) as number, onOpacityChange: set(opacity) } : {})}
          swatches={swatchesFor(style.palette)}
        />
      );
    }
    case "palette":
      return (
        <ColorField
          aria-label={name}
          color={style.palette[control.index]!}
          onChange={(c) => setPaletteColor(control.index, c, store)}
          swatches={swatchesFor(style.palette)}
        />
      );
    case "note":
      return <p className="text-xs text-muted-foreground">{control.text}</p>;
  }
}
