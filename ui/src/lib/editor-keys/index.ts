// The editor page's keyboard shortcuts.
export { editorKeyAction, keyTarget, suppressesDefault, type EditorKeyAction, type KeyPress, type KeyTarget } from "./keys";
export { bindEditorKeys, handleEditorKey, runEditorKeyAction, type EditorKeyHandlers } from "./bind";
export { editorKeyHandlers } from "./editor";
