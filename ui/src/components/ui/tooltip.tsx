import type { ComponentProps } from "react";
import * as T from "radix-ui/tooltip";
import { cn } from "@/lib/cn";

export function TooltipProvider({ delayDuration = 0, ...props }: ComponentProps<typeof T.Provider>) {
  return <T.Provider delayDuration={delayDuration} {...props} />;
}
export const Tooltip = T.Root;
export const TooltipTrigger = T.Trigger;

export function TooltipContent({ className, side = "top", sideOffset = 4, children, ...props }: ComponentProps<typeof T.Content>) {
  return (
    <T.Portal>
      <T.Content
        side={side}
        sideOffset={sideOffset}
        className={cn("z-50 rounded-md bg-foreground px-2 py-1 text-xxs font-strong text-background shadow-md", className)}
        {...props}
      >
        {children}
        <T.Arrow className="fill-foreground" />
      </T.Content>
    </T.Portal>
  );
}
