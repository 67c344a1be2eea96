import type { ReactNode } from "react";
import { Check, ChevronDown } from "lucide-react";
import { cn } from "@/lib/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/components/ui/dropdown-menu";

export interface SegmentedItem<T extends string> {
  value: T;
  label: string;
  icon?: ReactNode;
}

/** One button per item side by side; the selected one shows pressed. */
export function Segmented<T extends string>({ value, onChange, items, className }: { value: T; onChange: (v: T) => void; items: SegmentedItem<T>[]; className?: string }) {
  return (
    <div role="group" className={cn("flex h-7 w-full gap-0.5 rounded-md bg-input p-0.5", className)}>
      {items.map((item) => (
        <Tooltip key={item.value}>
          <TooltipTrigger asChild>
            <button
              type="button"
              aria-label={item.label}
              aria-pressed={item.value === value}
              onClick={() => onChange(item.value)}
              className={cn(
                "flex min-w-0 flex-1 items-center justify-center rounded-sm text-xs text-muted-foreground hover:text-foreground [&_svg]:size-3.5",
                item.value === value && "bg-inset text-foreground",
              )}
            >
              {item.icon ?? <span className="truncate px-1">{item.label}</span>}
            </button>
          </TooltipTrigger>
          <TooltipContent>{item.label}</TooltipContent>
        </Tooltip>
      ))}
    </div>
  );
}

export interface SelectOption<T extends string> {
  value: T;
  label: string;
  hint?: string;
}

/** A button showing the chosen option and a list to choose another; no empty choice. */
export function SelectField<T extends string>({ value, onChange, options, icon, className, "aria-label": ariaLabel }: { value: T; onChange: (v: T) => void; options: SelectOption<T>[]; icon?: ReactNode; className?: string; "aria-label"?: string }) {
  const selected = options.find((o) => o.value === value);
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <button
          type="button"
          aria-label={ariaLabel}
          className={cn("flex h-7 w-full min-w-0 items-center gap-1.5 rounded-md bg-input px-2 text-xs hover:bg-muted [&_svg]:size-3.5", className)}
        >
          {icon}
          <span className="min-w-0 flex-1 truncate text-left">{selected?.label ?? value}</span>
          <ChevronDown className="text-muted-foreground" />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent className="max-h-[var(--radix-dropdown-menu-content-available-height)]">
        {options.map((o) => (
          <DropdownMenuItem key={o.value} onSelect={() => onChange(o.value)}>
            <Check className={cn(o.value !== value && "invisible")} />
            <span className="flex-1">{o.label}</span>
            {o.hint && <span className="ml-4 text-xxs text-muted-foreground">{o.hint}</span>}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

/** A small box with a check mark and a label; the whole row toggles. */
export function Checkbox({ checked, onChange, label, className }: { checked: boolean; onChange: (v: boolean) => void; label: ReactNode; className?: string }) {
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={checked}
      onClick={() => onChange(!checked)}
      className={cn("flex h-7 items-center gap-2 text-xs", className)}
    >
      <span
        className={cn(
          "flex size-3.5 items-center justify-center rounded-sm border border-white/25",
          checked && "border-primary bg-primary text-primary-foreground",
        )}
      >
        {checked && <Check className="size-3" strokeWidth={3} />}
      </span>
      <span>{label}</span>
    </button>
  );
}
