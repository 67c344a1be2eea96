import { cn } from "@/lib/cn";

export function Logo({ wordmark = true, className }: { wordmark?: boolean; className?: string }) {
  return (
    <span className={cn("inline-flex items-center gap-2", className)}>
      <img src="/logo.png" alt="" width={24} height={24} draggable={false} className="size-6" />
      {wordmark && <span className="font-heading text-base">Vornaki</span>}
    </span>
  );
}
