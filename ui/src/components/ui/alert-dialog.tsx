import type { ComponentProps } from "react";
import * as A from "radix-ui/alert-dialog";
import { cn } from "@/lib/cn";
import { buttonClass } from "./button";

export const AlertDialog = A.Root;
export const AlertDialogTrigger = A.Trigger;

export function AlertDialogOverlay({ className, ...props }: ComponentProps<typeof A.Overlay>) {
  return <A.Overlay className={cn("fixed inset-0 z-50 bg-black/60", className)} {...props} />;
}

export function AlertDialogContent({ className, size = "default", ...props }: ComponentProps<typeof A.Content> & { size?: "default" | "sm" }) {
  return (
    <A.Portal>
      <AlertDialogOverlay />
      <A.Content
        data-size={size}
        className={cn(
          "fixed left-1/2 top-1/2 z-50 grid w-full -translate-x-1/2 -translate-y-1/2 gap-4 rounded-lg border border-border bg-popover p-5 shadow-xl",
          size === "sm" ? "max-w-xs" : "max-w-md",
          className,
        )}
        {...props}
      />
    </A.Portal>
  );
}

export const AlertDialogHeader = ({ className, ...props }: ComponentProps<"div">) => (
  <div className={cn("flex flex-col gap-1.5", className)} {...props} />
);
export const AlertDialogFooter = ({ className, ...props }: ComponentProps<"div">) => (
  <div className={cn("flex justify-end gap-2", className)} {...props} />
);
export const AlertDialogTitle = ({ className, ...props }: ComponentProps<typeof A.Title>) => (
  <A.Title className={cn("font-heading text-base", className)} {...props} />
);
export const AlertDialogDescription = ({ className, ...props }: ComponentProps<typeof A.Description>) => (
  <A.Description className={cn("text-xs text-muted-foreground", className)} {...props} />
);
export const AlertDialogAction = ({ className, ...props }: ComponentProps<typeof A.Action>) => (
  <A.Action className={buttonClass("default", "sm", className)} {...props} />
);
export const AlertDialogCancel = ({ className, ...props }: ComponentProps<typeof A.Cancel>) => (
  <A.Cancel className={buttonClass("outline", "sm", className)} {...props} />
);
