// The font picker: a button showing the chosen family and a popover with a
// search field over a virtualised list of web and installed families.
import { useAtomValue } from "jotai";
import { memo, useDeferredValue, useEffect, useMemo, useRef, useState } from "react";
import { Check, ChevronDown, Search, Type } from "lucide-react";
import { cn } from "@/lib/cn";
import { installedFonts } from "@/lib/model/editor";
import { isDesktop, loadPreviewFace } from "@/lib/native";
import { Popover } from "@/components/ui/popover";
import { fontRows, listHeight, ROW_HEIGHT, rowWindow, type FontRow } from "./rows";
import { usePreviewFace, type LoadFace } from "./preview";

export interface FontPickerProps {
  value: string | null;
  onChange: (family: string | null) => void;
  /** Given: the family may be unset, from a row with this label. */
  emptyLabel?: string;
  className?: string;
  "aria-label"?: string;
  /** Where installed families' preview faces come from (the bridge by default). */
  loadFace?: LoadFace;
  desktop?: boolean;
}

const SAMPLE = "Aa ក ខ";
const faceStyle = (face: string | null) => (face ? { fontFamily: `"${face}", var(--font-sans, sans-serif)` } : undefined);

export function FontPicker({ value, onChange, emptyLabel, className, loadFace = loadPreviewFace, desktop = isDesktop, ...rest }: FontPickerProps) {
  const [open, setOpen] = useState(false);
  const choose = (family: string | null) => {
    onChange(family);
    setOpen(false);
  };
  return (
    <Popover
      open={open}
      onOpenChange={setOpen}
      side="left"
      align="start"
      offset={10}
      className="w-72 p-0"
      trigger={
        <button
          type="button"
          aria-label={rest["aria-label"]}
          aria-pressed={open}
          data-testid="font-picker"
          className={cn(
            "flex h-7 w-full min-w-0 items-center gap-1.5 rounded-md bg-input px-2 text-xs hover:bg-muted aria-pressed:bg-inset [&_svg]:size-3.5",
            className,
          )}
        >
          <Type className="shrink-0 text-muted-foreground" />
          <span className={cn("min-w-0 flex-1 truncate text-left", value === null && "text-muted-foreground")}>{value ?? emptyLabel ?? ""}</span>
          <ChevronDown className="shrink-0 text-muted-foreground" />
        </button>
      }
    >
      <FontList value={value} onChoose={choose} emptyLabel={emptyLabel} loadFace={loadFace} desktop={desktop} />
    </Popover>
  );
}

interface FontListProps {
  value: string | null;
  onChoose: (family: string | null) => void;
  emptyLabel?: string;
  loadFace: LoadFace;
  desktop: boolean;
}

/** The search field and the list; exists only while the popover is open. */
export function FontList({ value, onChoose, emptyLabel, loadFace, desktop }: FontListProps) {
  const installed = useAtomValue(installedFonts);
  const [query, setQuery] = useState("");
  const q = useDeferredValue(query);
  const rows = useMemo(() => fontRows({ query: q, installed, emptyLabel, desktop }), [q, installed, emptyLabel, desktop]);
  const [scroll, setScroll] = useState(0);
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (list.current) list.current.scrollTop = 0;
    setScroll(0);
  }, [q]);
  const { start, end } = rowWindow(scroll, rows.length);

  return (
    <div className="flex flex-col">
      <label className="flex h-9 items-center gap-2 border-b border-border px-3 [&_svg]:size-3.5">
        <Search className="text-muted-foreground" />
        <input
          autoFocus
          aria-label="Search fonts"
          placeholder="Search fonts"
          value={query}
          onChange={(e) => setQuery(e.currentTarget.value)}
          className="min-w-0 flex-1 bg-transparent text-xs outline-none placeholder:text-muted-foreground"
        />
      </label>
      <div
        ref={list}
        role="listbox"
        data-testid="font-list"
        onScroll={(e) => setScroll(e.currentTarget.scrollTop)}
        className="relative overflow-y-auto p-1"
        style={{ height: listHeight(rows.length) }}
      >
        <div className="relative" style={{ height: rows.length * ROW_HEIGHT }}>
          {rows.slice(start, end).map((row, i) => (
            <div key={rowKey(row, start + i)} className="absolute inset-x-0" style={{ top: (start + i) * ROW_HEIGHT, height: ROW_HEIGHT }}>
              <RowView row={row} value={value} onChoose={onChoose} loadFace={loadFace} />
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

const rowKey = (row: FontRow, index: number) => (row.kind === "font" ? `f:${row.installed ? "i" : "w"}:${row.family}` : `${row.kind}:${index}`);

const RowView = memo(function RowView({ row, value, onChoose, loadFace }: { row: FontRow; value: string | null; onChoose: (f: string | null) => void; loadFace: LoadFace }) {
  if (row.kind === "header")
    return <div className="flex h-full items-end px-2 pb-1 text-xxs text-muted-foreground">{row.label}</div>;
  if (row.kind === "none")
    return (
      <Choice selected={value === null} onClick={() => onChoose(null)}>
        <span className="flex-1 truncate">{row.label}</span>
      </Choice>
    );
  return <FontRowView family={row.family} installed={row.installed} selected={value === row.family} onChoose={onChoose} loadFace={loadFace} />;
});

function FontRowView({ family, installed, selected, onChoose, loadFace }: { family: string; installed: boolean; selected: boolean; onChoose: (f: string) => void; loadFace: LoadFace }) {
  const face = usePreviewFace(family, installed, loadFace);
  return (
    <Choice selected={selected} onClick={() => onChoose(family)} face={installed ? (face ?? "") : family}>
      <span className="min-w-0 flex-1 truncate" style={faceStyle(face)}>
        {family}
      </span>
      <span className="shrink-0 text-muted-foreground" style={faceStyle(face)}>
        {SAMPLE}
      </span>
    </Choice>
  );
}

function Choice({ selected, onClick, face, children }: { selected: boolean; onClick: () => void; face?: string; children: React.ReactNode }) {
  return (
    <button
      type="button"
      role="option"
      aria-selected={selected}
      data-face={face}
      onClick={onClick}
      className="flex h-full w-full items-center gap-2 rounded-md px-2 text-left text-sm hover:bg-accent [&_svg]:size-3.5"
    >
      <Check className={cn("shrink-0", !selected && "invisible")} />
      {children}
    </button>
  );
}
