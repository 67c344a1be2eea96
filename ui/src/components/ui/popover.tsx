import type { ReactNode } from "react";
import * as P from "radix-ui/popover";
import { cn } from "@/lib/cn";

export interface PopoverProps {
  trigger: ReactNode;
  children: ReactNode;
  align?: "start" | "center" | "end";
  side?: "top" | "right" | "bottom" | "left";
  offset?: number;
  className?: string;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

/** A floating panel, 288 px wide unless its classes say otherwise. */
export function Popover({ trigger, children, align = "center", side = "bottom", offset = 4, className, open, onOpenChange }: PopoverProps) {
  return (
    <P.Root open={open} onOpenChange={onOpenChange}>
      <P.Trigger asChild>{trigger}</P.Trigger>
      <P.Portal>
        <P.Content
          align={align}
          side={side}
          sideOffset={offset}
          className={cn("z-50 w-72 rounded-lg border border-border bg-popover p-3 text-foreground shadow-xl outline-none", className)}
        >
          {children}
        </P.Content>
      </P.Portal>
    </P.Root>
  );
}
