import type { ComponentProps } from "react";
import * as D from "radix-ui/dropdown-menu";
import { cn } from "@/lib/cn";

export const DropdownMenu = D.Root;
export const DropdownMenuTrigger = D.Trigger;

export function DropdownMenuContent({ className, align = "start", side = "bottom", sideOffset = 4, ...props }: ComponentProps<typeof D.Content>) {
  return (
    <D.Portal>
      <D.Content
        align={align}
        side={side}
        sideOffset={sideOffset}
        className={cn(
          "z-50 min-w-[max(8rem,var(--radix-dropdown-menu-trigger-width))] overflow-y-auto rounded-md border border-border bg-popover p-1 text-foreground shadow-lg",
          className,
        )}
        {...props}
      />
    </D.Portal>
  );
}

export function DropdownMenuItem({ className, variant = "default", ...props }: ComponentProps<typeof D.Item> & { variant?: "default" | "destructive" }) {
  return (
    <D.Item
      className={cn(
        "flex cursor-default select-none items-center gap-2 rounded-sm px-2 py-1.5 text-xs outline-none data-[disabled]:opacity-40 data-[highlighted]:bg-accent [&_svg]:size-3.5",
        variant === "destructive" && "text-destructive",
        className,
      )}
      {...props}
    />
  );
}

export function DropdownMenuSeparator({ className, ...props }: ComponentProps<typeof D.Separator>) {
  return <D.Separator className={cn("-mx-1 my-1 h-px bg-border", className)} {...props} />;
}
