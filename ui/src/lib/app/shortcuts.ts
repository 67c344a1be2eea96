// The window-wide document shortcuts: Ctrl/Cmd+O opens, Ctrl/Cmd+S saves
// (with Shift: save as), the save only with a project open.

export type Shortcut = "open" | "save" | "save-as";

export interface KeyLike {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/** The shortcut `e` asks for, or null when the key is not one (and must pass through). */
export function shortcutFor(e: KeyLike, projectOpen: boolean): Shortcut | null {
  if (!e.ctrlKey && !e.metaKey) return null;
  const key = e.key.toLowerCase();
  if (key === "o") return "open";
  if (key === "s" && projectOpen) return e.shiftKey ? "save-as" : "save";
  return null;
}
