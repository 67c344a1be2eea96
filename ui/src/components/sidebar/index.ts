// The editor's left column: header (back, name, save, undo, redo) and the
// "Lyrics", "Themes" and "Media" tabs.
export { Sidebar } from "./Sidebar";
