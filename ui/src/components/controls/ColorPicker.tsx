import { useRef, useState } from "react";
import { cn } from "@/lib/cn";
import { clamp } from "@/lib/number";
import { hexToHsv, hsvToHex, type Hsv } from "@/lib/color";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";

export interface ColorPickerProps {
  color: string;
  onChange: (color: string) => void;
  swatches?: string[];
  className?: string;
}

/** Where a pointer sits inside an element, each axis as a fraction clamped to [0, 1]. */
function fractionAt(el: HTMLElement, x: number, y: number) {
  const r = el.getBoundingClientRect();
  return { fx: clamp((x - r.left) / (r.width || 1), 0, 1), fy: clamp((y - r.top) / (r.height || 1), 0, 1) };
}

/** A press that follows the pointer until release: `apply` runs at once and on every move. */
function trackPointer(apply: (el: HTMLElement, x: number, y: number) => void) {
  return {
    onPointerDown(e: React.PointerEvent<HTMLElement>) {
      if (e.button !== 0) return;
      e.preventDefault();
      e.currentTarget.setPointerCapture?.(e.pointerId);
      e.currentTarget.dataset.pressed = "true";
      apply(e.currentTarget, e.clientX, e.clientY);
    },
    onPointerMove(e: React.PointerEvent<HTMLElement>) {
      if (e.currentTarget.dataset.pressed === "true") apply(e.currentTarget, e.clientX, e.clientY);
    },
    onPointerUp(e: React.PointerEvent<HTMLElement>) {
      delete e.currentTarget.dataset.pressed;
    },
    onPointerCancel(e: React.PointerEvent<HTMLElement>) {
      delete e.currentTarget.dataset.pressed;
    },
  };
}

/**
 * Saturation/value square, hue bar and swatches. The picker keeps its own
 * hue, saturation and value and takes them from its input only when the input
 * differs from the colour it last emitted, so the hue survives black and grey.
 */
export function ColorPicker({ color, onChange, swatches = [], className }: ColorPickerProps) {
  const [hsv, setHsv] = useState<Hsv>(() => hexToHsv(color));
  const emitted = useRef(color.toLowerCase());
  let current = hsv;
  if (color.toLowerCase() !== emitted.current) {
    current = hexToHsv(color);
    emitted.current = color.toLowerCase();
    setHsv(current);
  }
  const emit = (next: Hsv) => {
    setHsv(next);
    const hex = hsvToHex(next);
    emitted.current = hex;
    onChange(hex);
  };
  const live = useRef(current);
  live.current = current;

  const square = trackPointer((el, x, y) => {
    const { fx, fy } = fractionAt(el, x, y);
    emit({ ...live.current, s: fx, v: 1 - fy });
  });
  const hue = trackPointer((el, x, y) => {
    emit({ ...live.current, h: fractionAt(el, x, y).fx * 360 });
  });
  const hex = hsvToHex(current);

  return (
    <div className={cn("flex w-56 flex-col gap-2.5", className)}>
      <div
        data-testid="sv-square"
        {...square}
        className="relative h-36 w-full cursor-crosshair touch-none rounded-md"
        style={{
          background: `linear-gradient(to top, #000, transparent), linear-gradient(to right, #fff, ${hsvToHex({ h: current.h, s: 1, v: 1 })})`,
        }}
      >
        <span
          className="pointer-events-none absolute size-3.5 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-white shadow"
          style={{ left: `${current.s * 100}%`, top: `${(1 - current.v) * 100}%`, background: hex }}
        />
      </div>
      <div
        data-testid="hue-bar"
        {...hue}
        className="relative h-3 w-full cursor-pointer touch-none rounded-full"
        style={{ background: "linear-gradient(to right, #f00, #ff0, #0f0, #0ff, #00f, #f0f, #f00)" }}
      >
        <span
          className="pointer-events-none absolute top-1/2 size-3.5 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-white shadow"
          style={{ left: `${(current.h / 360) * 100}%`, background: hsvToHex({ h: current.h, s: 1, v: 1 }) }}
        />
      </div>
      {swatches.length > 0 && (
        <div className="flex flex-wrap gap-1.5">
          {swatches.map((s) => (
            <Tooltip key={s}>
              <TooltipTrigger asChild>
                <button
                  type="button"
                  aria-label={s}
                  onClick={() => emit(hexToHsv(s))}
                  className="size-5 rounded-sm border border-white/15"
                  style={{ background: s }}
                />
              </TooltipTrigger>
              <TooltipContent>{s}</TooltipContent>
            </Tooltip>
          ))}
        </div>
      )}
    </div>
  );
}
