import { clsx, type ClassValue } from "clsx";
import { extendTailwindMerge } from "tailwind-merge";

// Knows the theme's two extras: text size "xxs" and font weight "strong".
const merge = extendTailwindMerge({
  extend: {
    theme: { text: ["xxs"], "font-weight": ["strong"] },
  },
});

/** Joins class lists, later utilities winning over conflicting earlier ones. */
export function cn(...inputs: ClassValue[]): string {
  return merge(clsx(inputs));
}
