// A row's text input: Enter commits by leaving the input, Escape leaves it
// with the shown text back. Clicks stay in the input (the row behind it
// would seek).
import { useRef, useState, type ComponentProps } from "react";
import { cn } from "@/lib/cn";

export interface LineInputProps extends Omit<ComponentProps<"input">, "value" | "onChange" | "onBlur"> {
  value: string;
  onCommit: (text: string) => void;
}

export function LineInput({ value, onCommit, className, ...rest }: LineInputProps) {
  const [draft, setDraft] = useState<string | null>(null); // null: not editing
  const escaped = useRef(false);
  return (
    <input
      {...rest}
      value={draft ?? value}
      spellCheck={false}
      onChange={(e) => setDraft(e.target.value)}
      onClick={(e) => e.stopPropagation()}
      onPointerDown={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        if (e.key !== "Enter" && e.key !== "Escape") return;
        e.preventDefault();
        escaped.current = e.key === "Escape";
        e.currentTarget.blur();
      }}
      onBlur={() => {
        // The shown text comes back unless the commit changes the line.
        if (draft !== null && !escaped.current) onCommit(draft);
        escaped.current = false;
        setDraft(null);
      }}
      className={cn(
        "w-full min-w-0 rounded-sm border border-transparent bg-transparent px-1 outline-none hover:border-border focus:border-ring focus:bg-input",
        className,
      )}
    />
  );
}
