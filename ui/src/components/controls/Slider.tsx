import { useRef } from "react";
import { cn } from "@/lib/cn";
import { clamp, passedThreshold, sliderValueAt } from "@/lib/number";
import { useNumberField } from "./useNumberField";

export interface SliderProps {
  value: number;
  onChange: (value: number) => void;
  min?: number;
  max?: number;
  step?: number;
  format?: (value: number) => string;
  /** Reads typed text back into a value (a percent field reads "42" as 0.42). */
  parse?: (text: string) => number | null;
  className?: string;
  "aria-label"?: string;
}

const whole = (v: number) => String(Math.round(v));

/** A bar whose fill shows the value: drag to set, click to type. */
export function Slider({ value, onChange, min = 0, max = 100, step = 1, format = whole, parse, className, ...rest }: SliderProps) {
  const input = useRef<HTMLInputElement>(null);
  const drag = useRef<{ x: number; y: number; rect: DOMRect; dragging: boolean; id: number } | null>(null);
  const field = useNumberField({ value, onChange, min, max, step, format, parse });
  const fraction = max > min ? clamp((value - min) / (max - min), 0, 1) : 0;
  const at = (x: number) => sliderValueAt(x, drag.current!.rect.left, drag.current!.rect.width, min, max, step);

  return (
    <div
      className={cn("relative h-7 w-full cursor-ew-resize touch-none select-none overflow-hidden rounded-md bg-input", className)}
      onPointerDown={(e) => {
        if (e.button !== 0 || document.activeElement === input.current) return;
        e.preventDefault();
        e.currentTarget.setPointerCapture?.(e.pointerId);
        drag.current = { x: e.clientX, y: e.clientY, rect: e.currentTarget.getBoundingClientRect(), dragging: false, id: e.pointerId };
      }}
      onPointerMove={(e) => {
        const d = drag.current;
        if (!d) return;
        if (!d.dragging && passedThreshold(e.clientX - d.x, e.clientY - d.y)) d.dragging = true;
        if (d.dragging) onChange(at(e.clientX));
      }}
      onPointerUp={(e) => {
        const d = drag.current;
        if (!d) return;
        if (d.dragging) onChange(at(e.clientX));
        drag.current = null;
        e.currentTarget.releasePointerCapture?.(d.id);
        if (!d.dragging) input.current?.focus();
      }}
      onPointerCancel={() => (drag.current = null)}
    >
      <div
        data-slot="fill"
        className="pointer-events-none absolute inset-y-0 left-0 bg-muted"
        style={{ width: `calc(8px + ${fraction} * (100% - 8px))` }}
      />
      <input
        ref={input}
        {...field}
        aria-label={rest["aria-label"]}
        inputMode="decimal"
        className="relative h-full w-full cursor-ew-resize bg-transparent px-2 text-center font-mono text-xs outline-none focus:cursor-text"
      />
    </div>
  );
}
