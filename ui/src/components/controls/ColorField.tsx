import { useRef, useState } from "react";
import { cn } from "@/lib/cn";
import { hexDigits, readHexInput, readPercent } from "@/lib/color";
import { clamp, parseTyped, passedThreshold } from "@/lib/number";
import { Popover } from "@/components/ui/popover";
import { ColorPicker } from "./ColorPicker";

export interface ColorFieldProps {
  color: string;
  onChange: (color: string) => void;
  opacity?: number;
  onOpacityChange?: (opacity: number) => void;
  swatches?: string[];
  className?: string;
  "aria-label"?: string;
}

/** Swatch with a picker, hex text field and, when given, an opacity that drags and types. */
export function ColorField({ color, onChange, opacity, onOpacityChange, swatches, className, ...rest }: ColorFieldProps) {
  const hasOpacity = opacity !== undefined && onOpacityChange !== undefined;
  const [hex, setHex] = useState<string | null>(null);
  const [pct, setPct] = useState<string | null>(null);
  const cancelled = useRef(false);
  // Only typed text commits, and only a value that differs from the one given.
  const hexEdited = useRef(false);
  const pctEdited = useRef(false);
  const drag = useRef<{ x: number; y: number; dragging: boolean } | null>(null);
  const root = useRef<HTMLDivElement>(null);

  const commitHex = () => {
    if (!cancelled.current && hexEdited.current && hex !== null) {
      const read = readHexInput(hex);
      if (read && read !== color.toLowerCase()) onChange(read);
    }
    cancelled.current = false;
    hexEdited.current = false;
    setHex(null);
  };
  const commitPct = () => {
    if (pct !== null && hasOpacity && pctEdited.current) {
      const read = readPercent(parseTyped(pct));
      if (read !== null && read !== opacity) onOpacityChange(read);
    }
    pctEdited.current = false;
    setPct(null);
  };
  const opacityAt = (x: number) => {
    const r = root.current!.getBoundingClientRect();
    return Math.round(clamp((x - r.left) / (r.width || 1), 0, 1) * 100) / 100;
  };

  return (
    <div
      ref={root}
      data-testid="color-field"
      className={cn("relative flex h-7 w-full items-center gap-1.5 overflow-hidden rounded-md bg-input pl-1", className)}
      onPointerDown={(e) => {
        // Presses in the picker's floating panel reach here through React too: only the field's own count.
        if (!hasOpacity || e.button !== 0 || !e.currentTarget.contains(e.target as Node)) return;
        const t = e.target as HTMLElement;
        if (t.closest("button") || (t instanceof HTMLInputElement && t === document.activeElement)) return;
        drag.current = { x: e.clientX, y: e.clientY, dragging: false };
        e.currentTarget.setPointerCapture?.(e.pointerId);
      }}
      onPointerMove={(e) => {
        const d = drag.current;
        if (!d || !hasOpacity) return;
        if (!d.dragging && passedThreshold(e.clientX - d.x, e.clientY - d.y)) {
          d.dragging = true;
          (document.activeElement as HTMLElement | null)?.blur?.();
        }
        if (d.dragging) {
          e.preventDefault();
          onOpacityChange(opacityAt(e.clientX));
        }
      }}
      onPointerUp={() => (drag.current = null)}
      onPointerCancel={() => (drag.current = null)}
    >
      {hasOpacity && (
        <div data-slot="opacity-fill" className="pointer-events-none absolute inset-y-0 left-0 bg-muted" style={{ width: `${opacity * 100}%` }} />
      )}
      <Popover
        side="left"
        align="start"
        offset={10}
        className="w-auto"
        trigger={
          <button type="button" aria-label={rest["aria-label"] ?? "Pick a colour"} className="checkered relative size-5 shrink-0 overflow-hidden rounded-sm border border-white/15">
            <span className="absolute inset-0" style={{ background: color, opacity: hasOpacity ? opacity : 1 }} />
          </button>
        }
      >
        <ColorPicker color={color} onChange={onChange} swatches={swatches} />
      </Popover>
      <input
        aria-label="Hex colour"
        value={hex ?? hexDigits(color)}
        spellCheck={false}
        onFocus={(e) => {
          cancelled.current = false;
          hexEdited.current = false;
          setHex(hexDigits(color));
          const input = e.currentTarget;
          requestAnimationFrame(() => input.select());
        }}
        onChange={(e) => {
          hexEdited.current = true;
          setHex(e.currentTarget.value);
        }}
        onBlur={commitHex}
        onKeyDown={(e) => {
          if (e.key === "Enter") e.currentTarget.blur();
          else if (e.key === "Escape") {
            cancelled.current = true;
            setHex(null);
            e.currentTarget.blur();
          }
        }}
        className="relative h-full min-w-0 flex-1 bg-transparent font-mono text-xs uppercase outline-none"
      />
      {hasOpacity && (
        <input
          aria-label="Opacity"
          value={pct ?? `${Math.round(opacity * 100)}%`}
          onFocus={(e) => {
            pctEdited.current = false;
            setPct(`${Math.round(opacity * 100)}%`);
            const input = e.currentTarget;
            requestAnimationFrame(() => input.select());
          }}
          onChange={(e) => {
            pctEdited.current = true;
            setPct(e.currentTarget.value);
          }}
          onBlur={commitPct}
          onKeyDown={(e) => {
            if (e.key === "Enter") e.currentTarget.blur();
          }}
          className="relative h-full w-11 shrink-0 bg-transparent pr-2 text-right font-mono text-xs outline-none"
        />
      )}
    </div>
  );
}
