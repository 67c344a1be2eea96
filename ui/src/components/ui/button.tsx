import type { ComponentProps } from "react";
import * as Slot from "radix-ui/slot";
import { cn } from "@/lib/cn";

const VARIANTS = {
  default: "bg-primary text-primary-foreground hover:bg-primary/90",
  outline: "border border-border bg-transparent hover:bg-accent",
  secondary: "bg-secondary text-foreground hover:bg-muted",
  ghost: "bg-transparent hover:bg-accent",
  destructive: "bg-destructive text-white hover:bg-destructive/90",
  link: "bg-transparent text-primary underline-offset-4 hover:underline",
} as const;
const SIZES = {
  default: "h-8 px-3",
  xs: "h-6 px-2 text-xxs",
  sm: "h-7 px-2.5 text-xs",
  lg: "h-9 px-4",
  icon: "size-8",
  "icon-xs": "size-6",
  "icon-sm": "size-7",
  "icon-lg": "size-9",
} as const;
export type ButtonVariant = keyof typeof VARIANTS;
export type ButtonSize = keyof typeof SIZES;
export const BUTTON_VARIANTS = Object.keys(VARIANTS) as ButtonVariant[];
export const BUTTON_SIZES = Object.keys(SIZES) as ButtonSize[];

export function buttonClass(variant: ButtonVariant = "default", size: ButtonSize = "default", className?: string) {
  return cn(
    "inline-flex shrink-0 select-none items-center justify-center gap-1.5 whitespace-nowrap rounded-md text-sm font-strong transition-colors disabled:pointer-events-none disabled:opacity-40 [&_svg]:size-4 [&_svg]:shrink-0",
    VARIANTS[variant],
    SIZES[size],
    className,
  );
}

export interface ButtonProps extends ComponentProps<"button"> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  asChild?: boolean;
}

export function Button({ variant, size, asChild, className, type = "button", ...props }: ButtonProps) {
  const Comp = asChild ? Slot.Root : "button";
  return <Comp type={asChild ? undefined : type} className={buttonClass(variant, size, className)} {...props} />;
}
