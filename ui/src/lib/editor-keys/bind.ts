// Connects the editor's key table to a window and to what the keys do.
import { editorKeyAction, keyTarget, suppressesDefault, type EditorKeyAction } from "./keys";

export interface EditorKeyHandlers {
  undo(): void;
  redo(): void;
  toggle(): void;
  /** Seeks to `seconds`, or by `seconds` from the current time when `relative`. */
  seek(seconds: number, relative: boolean): void;
}

export function runEditorKeyAction(action: EditorKeyAction, handlers: EditorKeyHandlers): void {
  switch (action.kind) {
    case "undo":
      return handlers.undo();
    case "redo":
      return handlers.redo();
    case "toggle":
      return handlers.toggle();
    case "seekBy":
      return handlers.seek(action.seconds, true);
    case "seekTo":
      return handlers.seek(action.seconds, false);
  }
}

/** Handles one key event; true when the editor acted on it. */
export function handleEditorKey(event: KeyboardEvent, handlers: EditorKeyHandlers): boolean {
  if (event.defaultPrevented) return false;
  const action = editorKeyAction(event, keyTarget(event.target));
  if (!action) return false;
  if (suppressesDefault(action)) event.preventDefault();
  runEditorKeyAction(action, handlers);
  return true;
}

/** Listens on `target` (the window) until the returned function is called. */
export function bindEditorKeys(target: EventTarget, handlers: EditorKeyHandlers): () => void {
  const listener = (event: Event) => {
    handleEditorKey(event as KeyboardEvent, handlers);
  };
  target.addEventListener("keydown", listener);
  return () => target.removeEventListener("keydown", listener);
}
