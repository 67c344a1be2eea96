// A row of tabs over a panel: buttons with role "tab", the chosen one raised.
import { cn } from "@/lib/cn";

export interface TabRowProps<T extends string> {
  tabs: readonly T[];
  value: T;
  onChange(tab: T): void;
  /** The tab's text; the tab's own name by default. */
  title?: (tab: T) => string;
  label?: string;
}

export function TabRow<T extends string>({ tabs, value, onChange, title = (t) => t, label }: TabRowProps<T>) {
  return (
    <div role="tablist" aria-label={label} className="flex h-10 shrink-0 items-center gap-1 border-b border-border px-2">
      {tabs.map((t) => (
        <button
          key={t}
          type="button"
          role="tab"
          aria-selected={value === t}
          onClick={() => onChange(t)}
          className={cn("h-7 rounded-md px-2.5 text-xs text-muted-foreground hover:text-foreground", value === t && "bg-inset text-foreground")}
        >
          {title(t)}
        </button>
      ))}
    </div>
  );
}
