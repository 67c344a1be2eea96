// Where a project starts: a song or music video, optional lyrics, and the
// create button. A file comes by drop (through `attach`), by the chooser or
// by the sidebar's "New project" (through `choose`).
import { forwardRef, useEffect, useImperativeHandle, useMemo, useRef, useState } from "react";
import { ArrowUp, LoaderCircle, Paperclip, X } from "lucide-react";
import { Button } from "@/components/ui/button";
import { cn } from "@/lib/cn";
import { messageOr } from "@/lib/app/errors";
import { notifyError } from "@/lib/app/notify";
import { formatDuration, formatSize } from "@/lib/app/format";
import { lyricLineCount } from "@/lib/home/lines";
import { ACCEPTED_FILES, latestProbe, probeMedia, type ProbedMedia } from "@/lib/home/probe";
import { markInteractive } from "@/lib/home/startup";
import type { Project } from "@/lib/model/schema";
import { KindIcon } from "./KindIcon";

export interface ComposerHandle {
  attach(file: File): void;
  choose(): void;
}

const WITH_FILE =
  "Paste the lyrics, one line per row — we'll align them to the vocals when the editor opens. Or leave empty and add them later.";
const WITHOUT_FILE = "Drop a song or music video anywhere on this page, then paste the lyrics here.";

interface Props {
  dropTarget: boolean;
  onCreated(project: Project, hasLyrics: boolean): void;
}

export const Composer = forwardRef<ComposerHandle, Props>(function Composer({ dropTarget, onCreated }, ref) {
  const [probed, setProbed] = useState<ProbedMedia | null>(null);
  const [reading, setReading] = useState(false);
  const [lyrics, setLyrics] = useState("");
  const [creating, setCreating] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);
  const lyricsField = useRef<HTMLTextAreaElement>(null);
  const probe = useMemo(() => latestProbe(probeMedia), []);
  const lines = lyricLineCount(lyrics);
  useEffect(markInteractive, []);

  async function attach(file: File) {
    setReading(true);
    try {
      const result = await probe(file);
      if (result === "stale") return; // a newer file is being read
      setProbed(result);
      lyricsField.current?.focus();
    } catch (err) {
      notifyError(messageOr(err, "Could not open this file"));
    }
    setReading(false);
  }

  useImperativeHandle(ref, () => ({ attach: (file) => void attach(file), choose: () => chooser.current?.click() }));

  async function create() {
    // While a replacement is read, the attached file is no longer the one meant.
    if (!probed || creating || reading) return;
    setCreating(true);
    try {
      // The schemas and the store stay off the first screen until a project is made.
      const [{ analyseInBackground, builtinTemplateStyle, createProject }, { projectStore }] = await Promise.all([
        import("@/lib/home/create"),
        import("@/lib/model/store"),
      ]);
      const project = await createProject(probed, lyrics.trim(), {
        store: projectStore(),
        templateStyle: builtinTemplateStyle,
        now: Date.now,
        analyseInBackground,
      });
      onCreated(project, lines > 0);
    } catch (err) {
      notifyError(messageOr(err, "Could not create the project"));
      setCreating(false);
    }
  }

  const mode = probed?.mode;
  return (
    <section
      data-testid="composer"
      data-drop-target={dropTarget || undefined}
      className={cn(
        "w-full max-w-2xl rounded-2xl border bg-card/90 p-4 shadow-2xl transition-colors",
        dropTarget ? "border-[#e8793a] ring-2 ring-[#e8793a]/40" : "border-white/10",
      )}
    >
      <div className="mb-3 flex items-center gap-2 text-xs text-muted-foreground">
        {mode && <KindIcon mode={mode} className="size-3.5" />}
        <span>{!mode ? "Song or music video" : mode === "video" ? "Lyrics over your video" : "Lyric visualizer for your song"}</span>
      </div>

      {(reading || probed) && (
        <div className="mb-3 flex items-center gap-3 rounded-xl bg-white/5 p-2.5" data-testid="composer-file">
          <div className="grid size-9 place-items-center rounded-lg bg-white/10">
            {reading ? <LoaderCircle className="size-4 animate-spin" aria-hidden /> : <KindIcon mode={probed!.mode} className="size-4" />}
          </div>
          <div className="min-w-0 flex-1">
            <div className="truncate text-sm font-strong">{reading || !probed ? "Reading file…" : probed.file.name}</div>
            {!reading && probed && (
              <div className="text-xs text-muted-foreground">
                {probed.mode === "video" ? "Video" : "Audio"} · {formatDuration(probed.duration)} · {formatSize(probed.file.size)}
              </div>
            )}
          </div>
          {probed && !reading && (
            <Button variant="ghost" size="icon-sm" className="rounded-full" aria-label="Remove file" onClick={() => setProbed(null)}>
              <X />
            </Button>
          )}
        </div>
      )}

      <textarea
        ref={lyricsField}
        aria-label="Lyrics"
        value={lyrics}
        spellCheck={false}
        onChange={(e) => setLyrics(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter" && (e.metaKey || e.ctrlKey)) {
            e.preventDefault();
            void create();
          }
        }}
        placeholder={probed ? WITH_FILE : WITHOUT_FILE}
        rows={6}
        className="w-full resize-none bg-transparent text-sm leading-relaxed outline-none placeholder:text-muted-foreground/70"
      />

      <div className="mt-2 flex items-center gap-2">
        <Button variant="secondary" size="sm" onClick={() => chooser.current?.click()}>
          <Paperclip />
          {probed ? "Replace file" : "Attach song or video"}
        </Button>
        <input
          ref={chooser}
          type="file"
          hidden
          accept={ACCEPTED_FILES}
          data-testid="file-chooser"
          onChange={(e) => {
            const file = e.target.files?.[0];
            e.target.value = "";
            if (file) void attach(file);
          }}
        />
        <div className="flex-1" />
        {lines > 0 && <span className="text-xs text-muted-foreground">{lines} lines</span>}
        <kbd className="font-sans text-xs text-muted-foreground">Ctrl+↵</kbd>
        <Button
          size="icon"
          className="rounded-full bg-[#e8793a] text-black hover:bg-[#e8793a]/90"
          aria-label="Create project"
          disabled={!probed || creating || reading}
          onClick={() => void create()}
        >
          {creating ? <LoaderCircle className="animate-spin" /> : <ArrowUp />}
        </Button>
      </div>
    </section>
  );
});
