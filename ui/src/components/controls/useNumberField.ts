// The typed-number behaviour shared by Slider and ScrubField: focus selects,
// Enter commits, Escape cancels, leaving commits the parsed value, arrows step.
// Only a typed edit or a step commits, and only a value that differs: focusing
// and leaving never rounds the value to its shown text.
import { useRef, useState, type ChangeEvent, type FocusEvent, type KeyboardEvent } from "react";
import { parseTyped, snapClamp, stepBy } from "@/lib/number";

export interface NumberFieldOptions {
  value: number;
  onChange: (value: number) => void;
  min: number;
  max: number;
  step: number;
  format: (value: number) => string;
  /** Reads typed text back into a value; by default the number it holds. */
  parse?: (text: string) => number | null;
}

export function useNumberField({ value, onChange, min, max, step, format, parse = parseTyped }: NumberFieldOptions) {
  const [text, setText] = useState<string | null>(null); // null: not editing
  const cancelled = useRef(false);
  const edited = useRef(false);
  const commit = (next: number) => {
    if (next !== value) onChange(next);
  };
  const shown = text ?? format(Math.min(max, Math.max(min, value)));

  return {
    value: shown,
    onFocus(e: FocusEvent<HTMLInputElement>) {
      cancelled.current = false;
      edited.current = false;
      setText(format(value));
      const input = e.currentTarget;
      requestAnimationFrame(() => input.select());
    },
    onChange(e: ChangeEvent<HTMLInputElement>) {
      edited.current = true;
      setText(e.currentTarget.value);
    },
    onBlur() {
      if (!cancelled.current && edited.current && text !== null) {
        const parsed = parse(text);
        if (parsed !== null) commit(snapClamp(parsed, step, min, max));
      }
      cancelled.current = false;
      edited.current = false;
      setText(null);
    },
    onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
      if (e.key === "Enter") {
        e.preventDefault();
        e.currentTarget.blur();
      } else if (e.key === "Escape") {
        e.preventDefault();
        cancelled.current = true;
        setText(null);
        e.currentTarget.blur();
      } else if (e.key === "ArrowUp" || e.key === "ArrowDown") {
        e.preventDefault();
        const next = stepBy(value, e.key === "ArrowUp" ? 1 : -1, e.shiftKey, step, min, max);
        commit(next);
        edited.current = false;
        setText(format(next));
      }
    },
  };
}
