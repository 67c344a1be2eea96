// The button that aligns the whole song: its label follows the running
// stage; it waits for the analysis, some lyrics and no other alignment.
import { useAtomValue } from "jotai";
import { Loader2, Wand2 } from "lucide-react";
import { Button } from "@/components/ui/button";
import { aligning, alignProgress, analysis, currentLyrics, currentProject, hasProject, hasLines } from "@/lib/model/editor";
import { autoAlign } from "@/lib/timing/auto";
import { alignDisabled, alignLabel } from "./rules";
import { useTimingEnv } from "./timing-env";

export function AlignButton({ onAligned }: { onAligned?: () => void }) {
  const env = useTimingEnv();
  const open = useAtomValue(hasProject);
  const lyrics = useAtomValue(currentLyrics);
  const timed = useAtomValue(hasLines);
  const ready = useAtomValue(analysis) !== null;
  const running = useAtomValue(aligning);
  const progress = useAtomValue(alignProgress);
  const label = alignLabel(progress, timed);
  const disabled = !open || alignDisabled({ analysisReady: ready, lyrics, aligning: running });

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
