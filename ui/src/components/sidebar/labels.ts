// The header's button labels (Ctrl stands for the Command key on this system).
export const UNDO_LABEL = "Undo  Ctrl+Z";
export const REDO_LABEL = "Redo  Shift+Ctrl+Z";

export function saveLabel(dirty: boolean): string {
  return dirty ? "Save  Ctrl+S (unsaved changes)" : "Save  Ctrl+S";
}

export const SIDEBAR_TABS = ["Lyrics", "Themes", "Media"] as const;
export type SidebarTab = (typeof SIDEBAR_TABS)[number];
