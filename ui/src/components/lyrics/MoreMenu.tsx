// The lyrics panel's "More" menu: import a word-timing file, clear the timing.
import { useRef } from "react";
import { Eraser, FileUp, MoreHorizontal } from "lucide-react";
import { IconButton } from "@/components/controls";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/components/ui/dropdown-menu";
import { clearTiming, importTiming } from "./actions";
import { useTimingEnv } from "./timing-env";

export function MoreMenu({ onImported }: { onImported?: () => void }) {
  const env = useTimingEnv();
  const chooser = useRef<HTMLInputElement>(null);
  const pick = async (input: HTMLInputElement) => {
    const file = input.files?.[0];
    // Reset, so that choosing the same file again imports it again.
    input.value = "";
    if (file && (await importTiming(env, file)) !== null) onImported?.();
  };
  return (
    <>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <IconButton icon={<MoreHorizontal />} label="More" data-testid="lyrics-more" />
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem onSelect={() => chooser.current?.click()}>
            <FileUp />
            Import timing (ZELTO JSON)
          </DropdownMenuItem>
          <DropdownMenuItem variant="destructive" onSelect={() => clearTiming(env)}>
            <Eraser />
            Clear timing
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <input
        ref={chooser}
        data-testid="timing-file"
        type="file"
        accept=".json,.jsonl,application/json"
        hidden
        onChange={(e) => void pick(e.currentTarget)}
      />
    </>
  );
}
