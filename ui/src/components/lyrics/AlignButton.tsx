// The button that aligns the whole song: its label follows the running
// stage; it waits for the analysis, some lyrics and no other alignment.
import { useAtomValue } from "jotai";
import { Loader2, Wand2 } from "lucide-react";
import { Button } from "@/components/ui/button";
import { aligning, alignProgress, analysis, currentProject } from "@/lib/model/editor";
import { autoAlign } from "@/lib/timing/auto";
import { alignDisabled, alignLabel } from "./rules";
import { useTimingEnv } from "./timing-env";

export function AlignButton({ onAligned }: { onAligned?: () => void }) {
  const env = useTimingEnv();
  const project = useAtomValue(currentProject);
  const ready = useAtomValue(analysis) !== null;
  const running = useAtomValue(aligning);
  const progress = useAtomValue(alignProgress);
  const lyrics = project?.lyrics ?? "";
  const label = alignLabel(progress, (project?.lines.length ?? 0) > 0);
  const disabled = !project || alignDisabled({ analysisReady: ready, lyrics, aligning: running });

  const run = async () => {
    const before = env.store.get(currentProject)?.lines;
    await autoAlign(env);
    const after = env.store.get(currentProject)?.lines;
    if (after && after !== before && after.length > 0) onAligned?.();
  };

  return (
    <Button data-testid="align-button" className="w-full" disabled={disabled} onClick={() => void run()}>
      {running === "all" ? <Loader2 className="animate-spin" /> : <Wand2 />}
      <span>{label}</span>
    </Button>
  );
}
