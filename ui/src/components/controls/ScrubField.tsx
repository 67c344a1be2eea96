import { useRef, type ReactNode } from "react";
import { cn } from "@/lib/cn";
import { snapClamp } from "@/lib/number";
import { useNumberField } from "./useNumberField";

export interface ScrubFieldProps {
  value: number;
  onChange: (value: number) => void;
  /** An icon or a short label, shown on the drag handle. */
  label: ReactNode;
  min?: number;
  max?: number;
  step?: number;
  format?: (value: number) => string;
  /** Reads typed text back into a value (a percent field reads "42" as 0.42). */
  parse?: (text: string) => number | null;
  hint?: string;
  className?: string;
}

/** A number field with a drag handle at its left. */
export function ScrubField({
  value, onChange, label, min = -Infinity, max = Infinity, step = 1, format = String, parse, hint, className,
}: ScrubFieldProps) {
  const field = useNumberField({ value, onChange, min, max, step, format, parse });
  const live = useRef({ onChange, step, min, max });
  live.current = { onChange, step, min, max };

  const startScrub = (e: React.PointerEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const x0 = e.clientX;
    const v0 = value;
    const cursor = document.body.style.cursor;
    document.body.style.cursor = "ew-resize";
    const move = (ev: PointerEvent) => {
      const { onChange, step, min, max } = live.current;
      onChange(snapClamp(v0 + (ev.clientX - x0) * step * (ev.shiftKey ? 10 : 1), step, min, max));
    };
    const up = () => {
      document.body.style.cursor = cursor;
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      window.removeEventListener("pointercancel", up);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
    window.addEventListener("pointercancel", up);
  };

  return (
    <div className={cn("flex h-7 w-full items-center overflow-hidden rounded-md bg-input", className)} title={hint}>
      <span
        data-slot="handle"
        onPointerDown={startScrub}
        className="flex h-full w-7 shrink-0 cursor-ew-resize touch-none select-none items-center justify-center text-xxs text-muted-foreground [&_svg]:size-3.5"
      >
        {label}
      </span>
      <input
        {...field}
        aria-label={hint ?? (typeof label === "string" ? label : undefined)}
        inputMode="decimal"
        className="h-full min-w-0 flex-1 bg-transparent pr-2 font-mono text-xs outline-none"
      />
    </div>
  );
}
