import type { ComponentProps, ReactNode } from "react";
import { cn } from "@/lib/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";

/** A block with a top rule (none on the first), a 40 px header and its content in a column. */
export function Section({ title, actions, children, className }: { title: ReactNode; actions?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <section className={cn("border-t border-border px-3 pb-3 first:border-t-0", className)}>
      <header className="flex h-10 items-center justify-between gap-2">
        <h3 className="text-xs font-strong">{title}</h3>
        {actions && <div className="flex items-center gap-1">{actions}</div>}
      </header>
      <div className="flex flex-col gap-2">{children}</div>
    </section>
  );
}

/** A 64 px label column and the control filling the rest. */
export function FieldRow({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="flex items-center gap-2">
      <span className="w-16 shrink-0 truncate text-xs text-muted-foreground">{label}</span>
      <div className="flex min-w-0 flex-1 items-center gap-1">{children}</div>
    </div>
  );
}

export interface IconButtonProps extends ComponentProps<"button"> {
  icon: ReactNode;
  label: string;
  active?: boolean;
}

/** A 28 px square icon button with its label as accessible name, without a tooltip. */
export function PlainIconButton({ icon, label, active = false, className, type = "button", ...props }: IconButtonProps) {
  return (
    <button
      type={type}
      aria-label={label}
      data-active={active || undefined}
      className={cn(
        "inline-flex size-7 shrink-0 items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-foreground disabled:pointer-events-none disabled:opacity-40 [&_svg]:size-4",
        active && "text-primary hover:text-primary",
        className,
      )}
      {...props}
    >
      {icon}
    </button>
  );
}

/** A 28 px square icon button with its label as tooltip and accessible name. */
export function IconButton(props: IconButtonProps) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <PlainIconButton {...props} />
      </TooltipTrigger>
      <TooltipContent>{props.label}</TooltipContent>
    </Tooltip>
  );
}
