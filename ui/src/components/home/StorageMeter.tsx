// How much of the page's storage the projects use, read once per visit.
import { useEffect, useState } from "react";
import { formatSize } from "@/lib/app/format";

export interface Estimate {
  usage: number;
  quota: number;
}

/** The bar's fill in percent: at least 1 %. */
export const meterFill = ({ usage, quota }: Estimate): number => Math.max(1, (usage / quota) * 100);

export function StorageMeter() {
  const [estimate, setEstimate] = useState<Estimate | null>(null);
  useEffect(() => {
    let live = true;
    navigator.storage
      ?.estimate()
      .then((e) => live && setEstimate({ usage: e.usage ?? 0, quota: e.quota ?? 0 }))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  if (!estimate || estimate.quota === 0 || estimate.usage === 0) return null;
  return (
    <div className="space-y-1.5 px-1" data-testid="storage-meter">
      <div className="flex justify-between text-xs text-muted-foreground">
        <span>Project storage</span>
        <span>{formatSize(estimate.usage)}</span>
      </div>
      <div className="h-1 overflow-hidden rounded-full bg-white/10">
        <div className="h-full rounded-full bg-[#e8793a]" style={{ width: `${Math.min(100, meterFill(estimate))}%` }} />
      </div>
    </div>
  );
}
